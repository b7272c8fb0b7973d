#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Edit_Player.h"
#include "Edit_Player_Wav.h"
#include "PreviewClips.h"
#include "PreviewMessages.h"
#include "VideoPlayer.h"
#include "tests/support/FakeInput.h"

namespace {

// Threads of this process.
int ThreadCount()
{
    std::error_code ec;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

// A stand-in for an editing tool: a window that holds the pane and keeps its
// state reports and boxes.
class ToolWindow : public QWidget, public plat::MsgTarget {
public:
    ToolWindow()
    {
        setWindowTitle("preview");
        resize(820, 620);
        pane = new Edit_Player(this);
        pane->setGeometry(10, 10, 800, 600);
        pane->SetParentHwnd(Hwnd());
        pane->SetBox([this](const QString& t) { boxes << t; });
    }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == WM_EDITPLAYER_STATE) {
            states.push_back(static_cast<int>(wp));
            if (wp == kStatePosition)
                positions.push_back(static_cast<int>(lp));
        }
        return 0;
    }
    int Count(int state) const { return static_cast<int>(std::count(states.begin(), states.end(), state)); }
    QImage Shot(const QWidget* w)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(winId(), w->mapTo(this, QPoint(0, 0)).x(), w->mapTo(this, QPoint(0, 0)).y(), w->width(),
                         w->height())
            .toImage();
    }
    void Save(const QString& name)
    {
        if (const char* dir = std::getenv("TAV_SHOT_DIR"))
            QGuiApplication::primaryScreen()->grabWindow(winId()).save(QString::fromUtf8(dir) + "/" + name);
    }

    Edit_Player* pane = nullptr;
    std::vector<int> states;
    std::vector<int> positions; // reported with state 3
    QStringList boxes;
};

// A real pointer click through the X server.
void ClickAt(const QPoint& global)
{
    Display* d = fake_input::OpenClient();
    ASSERT_NE(d, nullptr);
    XTestFakeMotionEvent(d, -1, global.x(), global.y(), 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    XCloseDisplay(d);
}

int Differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

std::string Lesson()
{
    return clips::Make("lesson.mp4",
                       {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=6", "-f", "lavfi", "-i",
                        "sine=frequency=1000:sample_rate=44100:duration=6", "-af", "volume=4", "-ac", "2", "-c:v",
                        "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

} // namespace

TEST(PreviewPane, TeacherOpensPlaysStepsAndJumps)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the pane test needs an X display";
    pclips::App();
    const bool sound = std::getenv("TAV_TEST_SOUND") != nullptr;
    pclips::Monitor monitor;
    if (sound) {
        ASSERT_TRUE(monitor.Open());
    }
    ToolWindow tool;
    tool.show();
    ASSERT_TRUE(test_support::WaitUntil([&] { return tool.isVisible() && tool.pane->isVisible(); }, 5000));
    Edit_Player& pane = *tool.pane;
    pane.strip->marks.markMode = 2;

    pane.Load(QString::fromStdString(Lesson()));
    EXPECT_TRUE(pane.loading);
    ASSERT_TRUE(test_support::WaitUntil([&] { return tool.Count(kStateLoaded) == 1; }, 20000))
        << tool.boxes.join(";").toStdString();
    EXPECT_FALSE(pane.loading);
    EXPECT_TRUE(tool.boxes.isEmpty());
    // The first picture and the waveform are on the screen.
    ASSERT_TRUE(test_support::WaitUntil([&] { return pane.player->PaintedPictures() >= 1; }, 3000));
    EXPECT_EQ(pane.strip->Width(), 60);
    EXPECT_EQ(pane.player->geometry(), QRect(5, 5 + (485 - 790 * 180 / 320) / 2, 790, 790 * 180 / 320));
    test_support::ServeFor(200);
    tool.Save("pane-loaded.png");
    const QImage first = tool.Shot(pane.player);
    EXPECT_GT(Differing(first, QImage(first.size(), first.format())), 100) << "the first picture is shown";
    const QImage strip = tool.Shot(pane.strip);
    int green = 0;
    for (int x = 0; x < strip.width(); ++x)
        green += strip.pixelColor(x, strip.height() - 20 - 5) == QColor(20, 150, 20) ? 1 : 0;
    EXPECT_GT(green, 50) << "the waveform's bars are drawn";

    // Play: the pictures change and the tone is heard.
    pane.Play(-1);
    EXPECT_EQ(tool.Count(kStatePlaying), 1);
    ASSERT_TRUE(test_support::WaitUntil([&] { return pane.player->position.load() >= 1500; }, 8000));
    const QImage later = tool.Shot(pane.player);
    EXPECT_GT(Differing(first, later), 100);
    EXPECT_GT(tool.Count(kStatePosition), 5);
    tool.Save("pane-playing.png");

    pane.Pause();
    EXPECT_EQ(tool.states.back(), kStatePaused);
    test_support::ServeFor(200);
    const int held = pane.player->position.load();
    test_support::ServeFor(300);
    EXPECT_EQ(pane.player->position.load(), held);
    if (sound) {
        EXPECT_GT(monitor.Settled(), 44100 / 2) << "the clip's tone reached the sink";
    }

    // Frame steps.
    pane.StepForward();
    ASSERT_TRUE(test_support::WaitUntil(
        [&] { return !pane.player->SeekPending() && pane.player->position.load() == held + 40; }, 5000));
    pane.StepBack();
    ASSERT_TRUE(test_support::WaitUntil(
        [&] { return !pane.player->SeekPending() && pane.player->position.load() == held; }, 5000));

    // A click on the strip at 3 s jumps there.
    const QPoint at = pane.strip->viewport()->mapToGlobal(QPoint(30, 40));
    const std::size_t before = tool.states.size();
    ClickAt(at);
    ASSERT_TRUE(test_support::WaitUntil(
        [&] { return !pane.player->SeekPending() && pane.player->position.load() == 3000; }, 5000));
    EXPECT_EQ(pane.strip->Cursor(), 30);
    EXPECT_GT(tool.states.size(), before);
    test_support::ServeFor(200);
    tool.Save("pane-jumped.png");
}

TEST(PreviewPane, RangeAndSkipPlay)
{
    pclips::App();
    ToolWindow tool;
    tool.show();
    Edit_Player& pane = *tool.pane;
    pane.Load(QString::fromStdString(Lesson()));
    ASSERT_TRUE(test_support::WaitUntil([&] { return tool.Count(kStateLoaded) == 1; }, 20000));

    // Range play without sound stops at the range's end and gives the sound back.
    pane.strip->marks.markMode = 1;
    pane.strip->AddMark(10);
    pane.strip->AddMark(20);
    pane.Play(2);
    EXPECT_FALSE(pane.player->soundOn.load());
    ASSERT_TRUE(test_support::WaitUntil([&] { return tool.Count(kStateRangeEnd) == 1; }, 8000));
    EXPECT_TRUE(pane.player->soundOn.load());
    EXPECT_TRUE(pane.player->IsPaused());
    // The report that ended the range lies within one sound frame of its end.
    ASSERT_FALSE(tool.positions.empty());
    EXPECT_GT(tool.positions.back() + pane.player->SoundFrameMs(), 2000);
    EXPECT_LT(tool.positions.back(), 2000 + 150);
    const auto end = std::find(tool.states.begin(), tool.states.end(), kStateRangeEnd);
    ASSERT_NE(end, tool.states.begin());
    EXPECT_EQ(*(end - 1), kStatePaused);

    // A range asked for while a click on the strip still seeks to its end
    // plays from its start, not ended at once by that click's seek.
    tool.positions.clear();
    ASSERT_EQ(pane.WindowProc(WM_WAVE_SEEK, 0, 2000), 1);
    pane.Play(2);
    ASSERT_TRUE(test_support::WaitUntil([&] { return tool.Count(kStateRangeEnd) == 2; }, 8000));
    EXPECT_TRUE(std::any_of(tool.positions.begin(), tool.positions.end(), [](int p) { return p < 1500; }));
    EXPECT_GT(tool.positions.back() + pane.player->SoundFrameMs(), 2000);

    // Skip play jumps over a marked region once a seek has armed it.
    pane.strip->RemoveMark(false);
    pane.strip->marks.markMode = 2;
    pane.strip->AddMark(30);
    pane.strip->AddMark(40);
    ASSERT_EQ(pane.WindowProc(WM_WAVE_SEEK, 0, 2000), 1);
    ASSERT_TRUE(test_support::WaitUntil([&] { return pane.armed; }, 5000));
    tool.positions.clear();
    pane.Play(0);
    ASSERT_TRUE(test_support::WaitUntil([&] { return pane.player->position.load() >= 4500; }, 8000));
    // One report inside the region starts the jump; what follows is after it.
    int inside = 0;
    bool after = false;
    for (int p : tool.positions) {
        inside += p > 3000 && p < 4000 ? 1 : 0;
        after = after || p >= 4000;
    }
    EXPECT_GE(inside, 1);
    EXPECT_LE(inside, 3);
    EXPECT_TRUE(after);
    pane.Pause();
}

TEST(PreviewPane, ReloadTakesTheToolsWave)
{
    pclips::App();
    ToolWindow tool;
    tool.show();
    const std::string wav = clips::Dir() + "/dub.wav";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(pclips::ToneWav()), QString::fromStdString(wav)));
    EXPECT_TRUE(tool.pane->Reload(QString::fromStdString(Lesson()), QString::fromStdString(wav)));
    EXPECT_EQ(tool.pane->strip->Width(), 120);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(wav)));
    EXPECT_TRUE(tool.pane->player->opened);
    EXPECT_TRUE(tool.boxes.isEmpty());
    // A damaged WAV: a box and an empty strip.
    const std::string bad = clips::Dir() + "/bad.wav";
    std::ofstream(bad) << "RIFF";
    EXPECT_FALSE(tool.pane->Reload(QString::fromStdString(Lesson()), QString::fromStdString(bad)));
    EXPECT_EQ(tool.boxes.size(), 1);
    EXPECT_LE(tool.pane->strip->Width(), 0);
}

TEST(PreviewPane, FilesThatCannotBeShownLeaveAnEmptyPane)
{
    pclips::App();
    for (const std::string& path : {pclips::TextAsMp4(), pclips::SoundOnly()}) {
        ToolWindow tool;
        tool.show();
        tool.pane->Load(QString::fromStdString(path));
        ASSERT_TRUE(test_support::WaitUntil([&] { return !tool.pane->loading; }, 20000)) << path;
        EXPECT_EQ(tool.boxes.size(), 1) << path;
        EXPECT_EQ(tool.Count(kStateLoaded), 0);
        EXPECT_FALSE(tool.pane->player->opened);
        EXPECT_LE(tool.pane->strip->Width(), 0);
    }
}

// Chiefly a check for crashes, hangs and races under the sanitizers: a tool
// closed at several moments of a load. What can be seen from here is asked
// too: each close comes while the load is under way and returns, and no
// thread of the loads is left behind.
TEST(PreviewPane, ToolClosesDuringALoad)
{
    pclips::App();
    const std::string clip = pclips::Numbered();
    {
        // One whole load first: threads that live on once made (the sound
        // server's, Qt's) are then in the count.
        ToolWindow tool;
        tool.show();
        tool.pane->Load(QString::fromStdString(clip));
        ASSERT_TRUE(test_support::WaitUntil([&] { return !tool.pane->loading; }, 20000));
    }
    const int threadsBefore = ThreadCount();
    for (int delayMs : {0, 20, 80}) {
        auto tool = std::make_unique<ToolWindow>();
        tool->show();
        tool->pane->Load(QString::fromStdString(clip));
        ASSERT_TRUE(tool->pane->loading);
        test_support::ServeFor(delayMs); // the moment of the close
        tool.reset();                    // stops and joins the load
    }
    EXPECT_TRUE(test_support::WaitUntil([&] { return ThreadCount() <= threadsBefore; }, 5000))
        << ThreadCount() << " threads, " << threadsBefore << " before the loads";
}
