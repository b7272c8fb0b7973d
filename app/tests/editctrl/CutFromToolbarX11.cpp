// The teacher's way to cut, shorten and cover recordings under a real X
// display: the toolbar's editing panel opens each tool; a recording is
// opened with the open button and the file dialog, the strip is clicked and
// marked, the job runs with the real engine, the finished box is answered;
// two recordings get head and tail pictures. Everything a person would do
// is done with XTest from a second client; the program's side only reports
// where its controls are.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CtavDlg.h"
#include "EditTestUtil.h"
#include "Edit_Player.h"
#include "Edit_Player_Wav.h"
#include "ExModule.h"
#include "ImgButton.h"
#include "LogWriter.h"
#include "PathUtil.h"
#include "Skin.h"
#include "SysMessages.h"
#include "ToolbarX11.h"
#include "VideoPlayer.h"
#include "tests/support/Wait.h"

namespace {

// Picture n of a video (n < 0: from the end), its middle pixel.
QColor MiddleOf(const QString& video, int n)
{
    const QString png = video + QStringLiteral(".frame.png");
    const int frames = Probe(video, "stream=nb_frames", "v:0").toInt();
    if (n < 0)
        n += frames;
    if (!Ffmpeg({"-i", video, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(n), "-fps_mode", "passthrough",
                 "-frames:v", "1", png}))
        return {};
    const QImage img(png);
    QFile::remove(png);
    return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
}

bool Near(QColor a, QColor b)
{
    return a.isValid() && std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// What the teacher can see, written by the program's thread and read by the
// teacher's: the seen centres of the open tool's named controls (and its
// close button), the strip's left edge, the column of its cursor, whether
// the pane's player is seeking (it refuses a click on the strip meanwhile),
// whether its mark button works.
struct Seen {
    std::mutex m;
    std::map<std::string, QPoint> places;
    std::map<std::string, QString> texts; // of the line edits
    QPoint strip;
    int cursor = -1;
    bool seeking = false;
    bool markable = false;

    QPoint At(const std::string& name)
    {
        std::lock_guard<std::mutex> l(m);
        auto it = places.find(name);
        return it == places.end() ? QPoint(-1, -1) : it->second;
    }
    QString TextOf(const std::string& name)
    {
        std::lock_guard<std::mutex> l(m);
        auto it = texts.find(name);
        return it == texts.end() ? QString() : it->second;
    }
};

void Watch(Seen& s)
{
    std::lock_guard<std::mutex> l(s.m);
    s.places.clear();
    s.texts.clear();
    s.cursor = -1;
    s.seeking = false;
    s.markable = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The tools live in the module: known by their class names.
        QWidget* tool = top;
        if (!tool->inherits("Edit_Dlg") || !tool->isVisible())
            continue;
        for (QWidget* w : tool->findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && w->isVisible()) {
                s.places[w->objectName().toStdString()] = w->mapToGlobal(w->rect().center());
                if (auto* edit = qobject_cast<QLineEdit*>(w))
                    s.texts[w->objectName().toStdString()] = edit->text();
            }
        const QRect g = tool->frameGeometry();
        s.places["close"] = QPoint(g.right() - 5 - 10, g.top() + 3 + 8);
        if (QWidget* pane = tool->findChild<QWidget*>(QStringLiteral("pane")))
            if (auto* strip = pane->findChild<QAbstractScrollArea*>()) {
                QWidget* v = strip->viewport();
                s.strip = v->mapToGlobal(QPoint(-strip->horizontalScrollBar()->value(), v->height() / 2));
                // The module's own pane: its class is known by name only.
                if (pane->inherits("Edit_Player")) {
                    const auto* player = static_cast<Edit_Player*>(pane);
                    s.cursor = player->strip ? player->strip->Cursor() : -1;
                    s.seeking = player->player && player->player->SeekPending();
                }
            }
        if (auto* mark = tool->findChild<QPushButton*>(QStringLiteral("mark")))
            s.markable = mark->isEnabled();
    }
}

// Picks a file in the open dialog titled title by typing its path.
bool Choose(Hands& h, const char* title, const QString& path)
{
    const bool gone = h.ChooseFile(title, path.toStdString());
    h.Handled();
    return gone;
}

// Waits without serving events, for the teacher's thread.
bool Until(const std::function<bool()>& done)
{
    return test_support::WaitFor(done, std::chrono::seconds(30));
}

} // namespace

TEST(CutFromToolbarX11, TeacherCutsDeletesAndCovers)
{
    const auto app = StartOnDisplay(QStringLiteral("editctrl_cut_x11.log"));
    ASSERT_TRUE(app) << "needs an X display";
    const QString dir = FreshFolder(QStringLiteral("lesson"));
    ASSERT_FALSE(dir.isEmpty());
    const QString cutSrc = dir + "cutme.mp4", delSrc = dir + "shorten.mp4", a = dir + "first.mp4",
                  b = dir + "second.mp4", head = dir + "head.png", tail = dir + "tail.png";
    const edittest::ClipSpec spec{.width = 320, .height = 240, .rate = 25, .seconds = 4, .picture = "testsrc2"};
    for (const QString& clip : {cutSrc, delSrc, a, b})
        ASSERT_TRUE(edittest::MakeClip(clip.toStdString(), spec));
    for (auto [path, colour] : {std::pair{head, QColor(230, 20, 20)}, std::pair{tail, QColor(20, 20, 230)}}) {
        QImage img(160, 90, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(path));
    }

    ASSERT_TRUE(LoadEditModules());
    ShownToolbar bar;
    ASSERT_EQ(bar.Show(), "");

    Seen seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { Watch(seen); });
    watch.start(20);

    const QString shots = GetExeDir();
    const std::string failure = RunTeacher(
        [&](Hands& h) {
            auto click = [&](const std::string& control) {
                const QPoint p = seen.At(control);
                if (p.x() < 0)
                    return false;
                h.Click(p);
                return true;
            };
            // Presses a button and waits for the file dialog it opens.
            auto pressFor = [&](const std::string& control, const char* title) {
                return click(control) && h.WaitFor(title) != 0;
            };
            // A tool left open would keep its modal loop, and the test, waiting.
            auto fail = [&](const std::string& what) {
                h.Shot(shots + "failure.png");
                click("close");
                return what;
            };
            // Opens a tool of the editing panel and a recording in it, waits for the load.
            auto open = [&](int item, const char* title, const QString& video) {
                h.Click(bar.editAt);
                plat::PostMessage(bar.window, WM_TOOL_PANEL, 1, item);
                if (!h.WaitFor(title) || !Until([&] { return seen.At("open").x() >= 0; }))
                    return false;
                return pressFor("open", "媒体文件:mp4") && Choose(h, "媒体文件:mp4", video) && Until([&] {
                           std::lock_guard<std::mutex> l(seen.m);
                           return seen.markable;
                       });
            };
            // Clicks the strip at ms (one column is 100 ms) once the pane
            // takes a click, and marks there once its seek has ended.
            auto markAt = [&](int ms) {
                const auto settled = [&](int column) {
                    return Until([&] {
                        std::lock_guard<std::mutex> l(seen.m);
                        return !seen.seeking && (column < 0 || seen.cursor == column);
                    });
                };
                if (!settled(-1))
                    return false;
                QPoint at;
                {
                    std::lock_guard<std::mutex> l(seen.m);
                    at = seen.strip + QPoint(ms / 100, 0);
                }
                h.Click(at);
                return settled(ms / 100) && click("mark");
            };

            // Cut at two points.
            if (!open(3, "视频切分", cutSrc))
                return fail("cut: the recording did not load");
            // Times of pictures (25 per second) on the marks' 200-ms grid.
            if (!markAt(1000) || !markAt(2600))
                return fail("cut: the strip did not seek, or no mark button");
            h.Shot(shots + "cut_marked.png");
            if (!click("start") || !h.AcceptBox())
                return fail("cut: no finished box");
            if (!h.WaitGone("视频切分"))
                return fail("cut: the dialog stays");
            // Delete one stretch.
            if (!open(2, "视频删除", delSrc))
                return fail("delete: the recording did not load");
            if (!markAt(1000) || !markAt(2000))
                return fail("delete: the strip did not seek, or no mark button");
            h.Shot(shots + "delete_marked.png");
            if (!click("start") || !h.AcceptBox())
                return fail("delete: no finished box");
            if (!h.WaitGone("视频删除"))
                return fail("delete: the dialog stays");
            // Covers for two recordings, one second each.
            h.Click(bar.editAt);
            plat::PostMessage(bar.window, WM_TOOL_PANEL, 1, 0);
            if (!h.WaitFor("视频封面") || !Until([&] { return seen.At("add").x() >= 0; }))
                return fail("cover: no dialog");
            for (const QString& v : {a, b})
                if (!pressFor("add", "媒体文件:mp4") || !Choose(h, "媒体文件:mp4", v))
                    return fail("cover: no file dialog for a video");
            if (!pressFor("head", "媒体文件:bmp/jpg/png") || !Choose(h, "媒体文件:bmp/jpg/png", head) ||
                !pressFor("tail", "媒体文件:bmp/jpg/png") || !Choose(h, "媒体文件:bmp/jpg/png", tail))
                return fail("cover: no file dialog for a picture");
            for (const char* seconds : {"headSeconds", "tailSeconds"}) {
                click(seconds);
                h.Key(XK_End);
                for (int k = 0; k < 3; ++k)
                    h.Key(XK_BackSpace);
                h.Type("1");
                if (!test_support::WaitFor([&] { return seen.TextOf(seconds) == QStringLiteral("1"); },
                                           std::chrono::seconds(5)))
                    return fail(std::string("cover: ") + seconds + " does not take the second, it shows \"" +
                                seen.TextOf(seconds).toStdString() + "\"");
            }
            h.Shot(shots + "cover_ready.png");
            if (!click("generate") || !h.AcceptBox(240000))
                return fail("cover: no finished box");
            h.Shot(shots + "cover_done.png");
            if (!click("close") || !h.WaitGone("视频封面"))
                return fail("cover: the dialog stays");
            return std::string();
        },
        480000);
    watch.stop();
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_TRUE(WaitUntil([&] { return bar.toolbar.isVisible(); }, 5000)) << "the toolbar comes back";

    // Pieces beside the source, cut near the clicked times (1000 and 2600 ms:
    // the player may stand a few pictures off when the mark is set).
    auto frames = [&](const QString& file) { return Probe(file, "stream=nb_frames", "v:0").toInt(); };
    const int pieces[] = {frames(dir + "cutme_切分_000.mp4"), frames(dir + "cutme_切分_001.mp4"),
                          frames(dir + "cutme_切分_002.mp4")};
    EXPECT_NEAR(pieces[0], 26, 6);
    EXPECT_NEAR(pieces[0] + pieces[1], 66, 6);
    EXPECT_EQ(pieces[0] + pieces[1] + pieces[2], 100);
    EXPECT_FALSE(QFile::exists(dir + "cutme_切分_003.mp4"));
    EXPECT_EQ(Probe(dir + "cutme_切分_000.mp4", "stream=codec_name", "v:0"), QStringLiteral("h264"));
    EXPECT_EQ(Probe(dir + "cutme_切分_002.mp4", "stream=codec_name", "a:0"), QStringLiteral("aac"));
    // About a second (1040..1960 ms) is gone; picture and sound stay in step.
    const int kept = frames(dir + "shorten_删除.mp4");
    EXPECT_NEAR(kept, 76, 6);
    EXPECT_NEAR(Probe(dir + "shorten_删除.mp4", "stream=duration", "a:0").toDouble(), kept / 25.0, 0.1);
    // A second of the head picture, the video, a second of the tail picture.
    for (const QString& v : {a, b}) {
        const QString out = v.left(v.size() - 4) + QStringLiteral("_封面.mp4");
        EXPECT_EQ(Probe(out, "stream=nb_frames", "v:0").toInt(), 25 + 100 + 25) << out.toStdString();
        EXPECT_TRUE(Near(MiddleOf(out, 0), QColor(230, 20, 20))) << out.toStdString();
        EXPECT_TRUE(Near(MiddleOf(out, -1), QColor(20, 20, 230))) << out.toStdString();
    }
    theExModule.tavEditCtrlLoad.Unload();
    theExModule.tavEditLoad.Unload();
}
