#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "RecordClock.h"
#include "RecordSettings.h"
#include "GrabberTest.h"
#include "VideoPick.h"
#include "messages/Messages.h"
#include "x11/NativeWindow.h"

namespace {

// A window handle of the message layer bound to a test window.
class Handle : public plat::MsgTarget {
public:
    explicit Handle(std::uint32_t xid) { plat::x11::SetNativeWindow(Hwnd(), xid); }
    ~Handle() override { plat::x11::SetNativeWindow(Hwnd(), 0); }
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }
};

class VideoPickTest : public GrabberTest {
protected:
    // Waits for the next picture; false after a second without one.
    bool Next(VideoPick& pick)
    {
        for (int i = 0; i < 500; ++i) {
            if (pick.TryTake())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

} // namespace

TEST_F(VideoPickTest, PicturesAlternateOnTheTimeLineAndPauseStopsThem)
{
    const auto w = windows.Create(1400, 700, 320, 240, 0x3060A0, false);
    windows.WarpPointer(5, 5); // the cursor away from the region
    RecordSettings::Get().SetRect(RECT{1400, 700, 1720, 940}, false);
    RecordClock clock;
    VideoPick pick(&clock, 25);
    ASSERT_EQ(pick.StartAndWait(), 0);
    EXPECT_EQ(pick.Width(), 320);
    EXPECT_EQ(pick.Height(), 240);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(pick.TryTake()); // nothing before go
    clock.Start();
    pick.Go();

    std::vector<double> times, taken;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(Next(pick));
        EXPECT_EQ(PixelAt(pick.CurrentBlock(), 320 * 4, 160, 120), 0x3060A0u);
        times.push_back(pick.CurrentTime());
        taken.push_back(clock.Now());
        pick.Release();
    }
    // Taken strictly in turn, each picture carries the time it was grabbed:
    // later than the one before, never later than the moment it was taken.
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (i > 0) {
            EXPECT_GT(times[i], times[i - 1]) << i;
        }
        EXPECT_LE(times[i], taken[i]) << i;
    }

    pick.SetPause(true);
    const double pausedAt = clock.Now();
    clock.Pause();
    while (pick.TryTake()) // the pictures grabbed before the pause
        pick.Release();
    const auto pauseStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pick.SetPause(false);
    clock.Resume();
    const auto resumed = std::chrono::steady_clock::now();
    ASSERT_TRUE(Next(pick));
    const double afterResume = std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
    // The paused time, however long it really was, is not on the line.
    ASSERT_GT(std::chrono::duration<double>(resumed - pauseStart).count(), 0.2);
    EXPECT_LE(pick.CurrentTime(), pausedAt + afterResume + 0.001);
    pick.Release();
    pick.Stop();
    windows.Destroy(w);
}

TEST_F(VideoPickTest, BoardModeCompositesCamerasButNotOtherWindowsAndDrawsTheCursor)
{
    const auto board = windows.Create(1200, 560, 640, 480, 0x0000FF, true);
    const auto camera = windows.Create(1300, 660, 80, 60, 0x00FF00, true);
    const auto toolbar = windows.Create(1500, 660, 80, 60, 0xFF0000, true); // ours, not registered
    Handle boardH(board), cameraH(camera);
    auto& s = RecordSettings::Get();
    s.captureWindow = boardH.Hwnd();
    s.captureMode = 1;
    s.cameraWindows.Apply(cameraH.Hwnd(), 0);
    s.SetRect(RECT{1200, 560, 1840, 1040}, false);
    windows.WarpPointer(1700, 960);

    RecordClock clock;
    VideoPick pick(&clock, 25);
    ASSERT_EQ(pick.StartAndWait(), 0);
    clock.Start();
    pick.Go();
    ASSERT_TRUE(Next(pick));
    const std::uint8_t* pic = pick.CurrentBlock();
    const int stride = 640 * 4;
    // Another test on the same display may move the pointer: take pictures
    // until one shows the cursor where it was put.
    auto cursorPixels = [&] {
        int n = 0;
        for (int y = 385; y < 415; ++y)
            for (int x = 485; x < 515; ++x)
                n += PixelAt(pick.CurrentBlock(), stride, x, y) != 0x0000FFu;
        return n;
    };
    for (int i = 0; i < 5 && cursorPixels() <= 5; ++i) {
        pick.Release();
        windows.WarpPointer(1700, 960);
        ASSERT_TRUE(Next(pick));
        pic = pick.CurrentBlock();
    }
    EXPECT_EQ(PixelAt(pic, stride, 20, 20), 0x0000FFu);   // the board's own picture
    EXPECT_EQ(PixelAt(pic, stride, 140, 130), 0x00FF00u); // the camera composited over it
    EXPECT_EQ(PixelAt(pic, stride, 340, 130), 0x0000FFu); // the toolbar is not in the board's picture
    EXPECT_GT(cursorPixels(), 5);                         // the cursor is drawn near the pointer
    pick.Release();
    pick.Stop();
    windows.Destroy(toolbar);
    windows.Destroy(camera);
    windows.Destroy(board);
}

TEST_F(VideoPickTest, ZoomKeepsThePictureSizeAndFitsTheRegionWithBlackStrips)
{
    const auto w = windows.Create(1400, 700, 320, 240, 0x3060A0, false);
    windows.WarpPointer(5, 5);
    auto& s = RecordSettings::Get();
    s.zoomFrames = 6;
    s.SetRect(RECT{1400, 700, 1720, 940}, false);
    RecordClock clock;
    VideoPick pick(&clock, 25);
    ASSERT_EQ(pick.StartAndWait(), 0);
    clock.Start();
    pick.Go();
    ASSERT_TRUE(Next(pick));
    pick.Release();

    // To a region half as wide: fitted into 320 x 240, centred.
    s.SetRect(RECT{1400, 700, 1560, 940}, true);
    ASSERT_TRUE(s.zoomActive.load());
    std::vector<int> widths;
    for (int i = 0; i < 20 && (s.zoomActive.load() || widths.size() < 8); ++i) {
        ASSERT_TRUE(Next(pick));
        const std::uint8_t* pic = pick.CurrentBlock();
        int coloured = 0; // the width of the window's colour on the middle row
        for (int x = 0; x < 320; ++x)
            coloured += PixelAt(pic, 320 * 4, x, 120) != 0u;
        widths.push_back(coloured);
        EXPECT_EQ(PixelAt(pic, 320 * 4, 160, 120), 0x3060A0u);
        pick.Release();
    }
    EXPECT_FALSE(s.zoomActive.load());
    EXPECT_EQ(pick.Width(), 320); // the picture size never changes
    // The coloured part shrinks step by step to the new region's 160 pixels,
    // with black strips beside it.
    EXPECT_GT(widths.front(), 160);
    EXPECT_EQ(widths.back(), 160);
    EXPECT_TRUE(std::is_sorted(widths.rbegin(), widths.rend()));
    EXPECT_EQ(s.ShownRect(), (RECT{1400, 700, 1560, 940}));
    pick.Stop();
    s.zoomFrames = 30;
    windows.Destroy(w);
}
