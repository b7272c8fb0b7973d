// The subtitle tool under a real X display, driven with XTest from a second
// client as a teacher would: open a recording, play, cut the timeline with
// "添加" while it plays and type the texts, export, import a damaged and an
// edited file, burn in. The preview's text picture is compared with the
// pixels burnt into the output.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "EditTestUtil.h"
#include "Edit_Player.h"
#include "EditCtrlModules.h"
#include "FontMapping.h"
#include "LogWriter.h"
#include "PathUtil.h"
#include "Skin.h"
#include "VideoPlayer.h"
#include "VideoSubtitle.h"
#include "ToolX11.h"

namespace {

// What the second client may read of the dialog: screen points of its
// buttons and list, the play position, the subtitles; filled on the GUI thread.
struct Seen {
    std::mutex m;
    QPoint buttons[13];
    QPoint firstRow;
    int position = 0;
    bool loaded = false;
    bool previewed = false;
    std::vector<std::pair<int, int>> times;
    std::vector<std::string> texts;
};

// Bounding box of the pixels that are clearly red.
QRect RedBox(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                box = box.united(QRect(x, y, 1, 1));
        }
    return box;
}

} // namespace

TEST(SubtitleX11, TeacherTimesExportsImportsAndBurnsSubtitles)
{
    const auto app = StartOnDisplay(QStringLiteral("editctrl_subtitle_x11.log"));
    ASSERT_TRUE(app) << "needs an X display";
    MapWindowsFonts();
    const QString dir = FreshFolder(QStringLiteral("subtitles"));
    ASSERT_FALSE(dir.isEmpty());
    const QString clip = dir + "lesson.mp4";
    ASSERT_TRUE(edittest::MakeClip(
        clip.toStdString(), {.width = 640, .height = 360, .rate = 25, .seconds = 8, .picture = "color=c=0x808080"}));
    const QString bad = dir + "bad.txt";
    {
        std::ofstream(bad.toStdString(), std::ios::binary) << "0-1000:ok\r\n2000-1500:broken\r\n";
    }
    theEditCtrlModules.tavEditLoad.Load();
    ASSERT_TRUE(theEditCtrlModules.tavEditLoad.IsLoaded());

    VideoSubtitle dlg;
    dlg.Initialise();
    dlg.show();
    Seen seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::lock_guard<std::mutex> lk(seen.m);
        for (int id = 1; id <= 12; ++id)
            seen.buttons[id] = dlg.Button(id)->mapToGlobal(dlg.Button(id)->rect().center());
        seen.firstRow = dlg.List()->viewport()->mapToGlobal(QPoint(20, 8));
        seen.position = dlg.Pane()->player->position.load();
        seen.loaded = dlg.Button(5)->isEnabled();
        seen.times.clear();
        seen.texts.clear();
        for (const SubtitleItem& s : dlg.Subtitles()) {
            seen.times.emplace_back(s.startMs, s.endMs);
            seen.texts.push_back(s.text);
        }
    });
    watch.start(20);

    const std::string exported = (dir + "lesson_字幕.txt").toStdString();
    const std::string edited = (dir + "edited.txt").toStdString();
    auto teacher = [&](Hands& h) -> std::string {
        auto at = [&](int id) {
            std::lock_guard<std::mutex> lk(seen.m);
            return seen.buttons[id];
        };
        auto waitSeen = [&](const std::function<bool()>& cond, int ms) {
            return test_support::WaitLocked(seen.m, cond, ms);
        };
        if (!h.WaitFor("视频字幕") || !waitSeen([&] { return !seen.buttons[1].isNull(); }, 10000))
            return "no subtitle tool";
        h.Handled();
        h.Click(at(1)); // 打开
        if (!h.ChooseFile("媒体文件:mp4", clip.toStdString()))
            return "no open dialog";
        if (!waitSeen([&] { return seen.loaded; }, 60000))
            return "recording not loaded";
        h.Click(at(2)); // 播放
        for (const auto& [t, text] : {std::pair{2000, "first words"}, std::pair{4500, "second words"}}) {
            if (!waitSeen([&, t = t] { return seen.position >= t; }, 30000))
                return "playback does not reach " + std::to_string(t);
            h.Click(at(5)); // 添加
            h.Type(text);
            h.Click(at(2)); // the edit ends where the teacher clicks next: pause or play
            h.Click(at(2));
        }
        h.Click(at(2));
        h.Click(at(12)); // 导出字幕
        if (!h.AcceptBox())
            return "no saved box";
        // The teacher edits the exported file, then imports a damaged one and the edited one.
        {
            std::ofstream(edited, std::ios::binary) << "500-3000:Hello A\r\n3500-6000:World B\r\n";
        }
        // 导入字幕 asks first whether to clear the list.
        auto import = [&] {
            h.Click(at(11));
            return h.AcceptBox(15000);
        };
        if (!import())
            return "no clearing question";
        if (!h.ChooseFile("TXT Files(*.txt)", bad.toStdString()) || !h.AcceptBox())
            return "damaged file not refused";
        if (!import())
            return "no clearing question for the second import";
        if (!h.ChooseFile("TXT Files(*.txt)", edited))
            return "import failed";
        if (!waitSeen([&] { return seen.previewed; }, 20000))
            return "imported subtitles not shown in the preview";
        h.Click(at(10)); // 开始合成
        if (!h.AcceptBox())
            return "no finished box";
        return {};
    };

    // While the teacher works: the list as typed, and the damaged file changes nothing.
    std::vector<std::pair<int, int>> typedTimes;
    std::vector<std::string> typedTexts;
    QImage preview;
    bool seekAsked = false;
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        if (typedTexts.empty() && dlg.Subtitles().size() == 2 && dlg.Subtitles()[1].text == "second words") {
            for (const SubtitleItem& s : dlg.Subtitles()) {
                typedTimes.emplace_back(s.startMs, s.endMs);
                typedTexts.push_back(s.text);
            }
        }
        // Once imported, the preview at 1.5 s shows "Hello A" as it will be burnt in.
        if (preview.isNull() && dlg.Subtitles().size() == 2 && dlg.Subtitles()[0].startMs == 500) {
            VideoPlayer* player = dlg.Pane()->player;
            if (!seekAsked) {
                seekAsked = player->RequestSeek(1, 1500);
            } else if (!player->SeekPending() && std::abs(player->position.load() - 1500) < 100) {
                player->repaint();
                preview = player->grab().toImage();
                std::lock_guard<std::mutex> lk(seen.m);
                seen.previewed = true;
            }
        }
    });
    grabber.start(50);
    const std::string failure = RunTeacher(teacher, 300000);
    grabber.stop();
    watch.stop();
    ASSERT_TRUE(failure.empty()) << failure;

    ASSERT_EQ(typedTexts, (std::vector<std::string>{"first words", "second words"}));
    EXPECT_EQ(typedTimes[0].first, 0);
    EXPECT_GE(typedTimes[0].second, 2000);
    EXPECT_EQ(typedTimes[1].first, typedTimes[0].second + 1);
    EXPECT_GE(typedTimes[1].second, 4500);
    EXPECT_FALSE(dlg.isVisible()) << "the tool closes after the burn-in";
    std::ifstream in(exported, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, "0-" + std::to_string(typedTimes[0].second) + ":first words\r\n" +
                         std::to_string(typedTimes[1].first) + "-" + std::to_string(typedTimes[1].second) +
                         ":second words\r\n");

    // The preview's text and the burnt-in text cover the same place.
    const QString out = dir + "lesson_字幕.mp4";
    const QString frame = dir + "frame.png";
    ASSERT_TRUE(Ffmpeg({"-ss", "1.5", "-i", out, "-frames:v", "1", frame}));
    const QImage burnt(frame);
    ASSERT_FALSE(preview.isNull());
    // For a person to compare: the preview and the burnt frame side by side.
    preview.save(dir + "preview_1500.png");
    burnt.save(dir + "burnt_1500.png");
    const QRect b = RedBox(burnt);
    QRect p = RedBox(preview.scaled(burnt.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    ASSERT_TRUE(b.isValid());
    ASSERT_TRUE(p.isValid());
    EXPECT_LE(std::abs(b.left() - p.left()), 4);
    EXPECT_LE(std::abs(b.right() - p.right()), 4);
    EXPECT_LE(std::abs(b.top() - p.top()), 4);
    EXPECT_LE(std::abs(b.bottom() - p.bottom()), 4);
    // Outside its window nothing is drawn.
    ASSERT_TRUE(Ffmpeg({"-ss", "3.2", "-i", out, "-frames:v", "1", frame}));
    EXPECT_FALSE(RedBox(QImage(frame)).isValid());
    theEditCtrlModules.tavEditLoad.Unload();
}
