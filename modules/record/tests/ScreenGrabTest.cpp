#include <gtest/gtest.h>

#include <cstdlib>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestWindows.h"
#include "process/Process.h"
#include "x11/ScreenGrab.h"

using plat::x11::ScreenGrab;

namespace {
class ScreenGrabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X11 display";
        ASSERT_TRUE(grab.Open(nullptr));
        ASSERT_TRUE(windows.Ok());
    }
    ScreenGrab grab;
    TestWindows windows;
};
} // namespace

TEST_F(ScreenGrabTest, GrabsAKnownPictureAndBlackOffTheScreen)
{
    const auto w = windows.Create(1300, 720, 200, 150, 0xFF8040, false);
    ScreenGrab::Image img = grab.GrabScreen(1300, 720, 200, 150, {});
    ASSERT_NE(img.data, nullptr);
    EXPECT_EQ(img.stride, 200 * 4);
    EXPECT_EQ(PixelAt(img.data, img.stride, 0, 0), 0xFF8040u);
    EXPECT_EQ(PixelAt(img.data, img.stride, 199, 149), 0xFF8040u);

    // A region that hangs over the left edge: the part off the screen is black.
    windows.Move(w, 0, 900);
    img = grab.GrabScreen(-40, 900, 80, 40, {});
    ASSERT_NE(img.data, nullptr);
    EXPECT_EQ(PixelAt(img.data, img.stride, 10, 10), 0x000000u);
    EXPECT_EQ(PixelAt(img.data, img.stride, 60, 10), 0xFF8040u);
    windows.Destroy(w);
}

TEST_F(ScreenGrabTest, LeavesOutOurWindowsExceptThoseKept)
{
    if (!grab.HasComposite())
        GTEST_SKIP() << "needs the Composite extension";
    const auto other = windows.Create(1400, 700, 200, 200, 0xC00000, false); // another program's
    const auto mine = windows.Create(1450, 750, 100, 100, 0x00C000, true);   // the program's own, on top
    const auto over = windows.Create(1500, 800, 100, 100, 0x0000C0, false);  // another program's, above ours
    ScreenGrab::Image img = grab.GrabScreen(1400, 700, 200, 200, {});
    ASSERT_NE(img.data, nullptr);
    EXPECT_EQ(PixelAt(img.data, img.stride, 60, 60), 0xC00000u);   // under ours: the window below
    EXPECT_EQ(PixelAt(img.data, img.stride, 120, 120), 0x0000C0u); // a window above ours stays
    EXPECT_EQ(PixelAt(img.data, img.stride, 10, 10), 0xC00000u);

    img = grab.GrabScreen(1400, 700, 200, 200, {mine});
    EXPECT_EQ(PixelAt(img.data, img.stride, 60, 60), 0x00C000u); // kept: it is in the picture

    // The window's own picture, without what lies over it.
    img = grab.GrabWindow(mine, 0, 0, 100, 100);
    ASSERT_NE(img.data, nullptr);
    EXPECT_EQ(PixelAt(img.data, img.stride, 90, 90), 0x00C000u);
    ScreenGrab::WindowRect r;
    ASSERT_TRUE(grab.GetWindowRect(mine, &r));
    EXPECT_EQ(r.x, 1450);
    EXPECT_EQ(r.width, 100);
    windows.Destroy(over);
    windows.Destroy(mine);
    windows.Destroy(other);
    EXPECT_FALSE(grab.GetWindowRect(mine, &r));
}

namespace {
int RunTool(const std::vector<std::string>& argv)
{
    plat::ChildProcess child;
    if (!plat::SpawnProcess(argv, false, &child))
        return -1;
    return plat::WaitProcess(child.pid);
}

// The colour at a screen point in a grab of the area around it, once it is
// `want` or after five seconds.
std::uint32_t ColourUntil(ScreenGrab& grab, int x, int y, std::uint32_t want)
{
    std::uint32_t seen = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        const ScreenGrab::Image img = grab.GrabScreen(x - 10, y - 10, 20, 20, {});
        seen = img.data ? PixelAt(img.data, img.stride, 10, 10) : 0xFFFFFFFFu;
        if (seen == want)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return seen;
}
} // namespace

// Under the program's own windows the desktop shows: the wallpaper that a
// desktop names on the root, tiled, else the root's own background.
TEST_F(ScreenGrabTest, UnderOurWindowsTheDesktopShows)
{
    if (!grab.HasComposite())
        GTEST_SKIP() << "needs the Composite extension";
    ASSERT_EQ(RunTool({XSETROOT, "-solid", "#3060A0"}), 0);
    const auto mine = windows.Create(1700, 100, 100, 200, 0x00C000, true);
    ScreenGrab::Image img = grab.GrabScreen(1650, 50, 200, 300, {});
    ASSERT_NE(img.data, nullptr);
    EXPECT_EQ(PixelAt(img.data, img.stride, 100, 150), 0x3060A0u); // under ours
    EXPECT_EQ(PixelAt(img.data, img.stride, 10, 10), 0x3060A0u);   // the bare desktop beside it
    EXPECT_EQ(PixelAt(img.data, img.stride, 149, 249), 0x3060A0u);
    // Moved: the new place shows the desktop too.
    windows.Move(mine, 1600, 400);
    EXPECT_EQ(ColourUntil(grab, 1650, 500, 0x3060A0u), 0x3060A0u);

    // A wallpaper of 64 x 64 pixels, red then blue, tiled from the screen's corner.
    const std::uint32_t pm = windows.SetWallpaper(64, 64, 0xC00000, 0x0000C0);
    EXPECT_EQ(ColourUntil(grab, 1600 + 10, 410, 0xC00000u), 0xC00000u);
    EXPECT_EQ(ColourUntil(grab, 1600 + 40, 410, 0x0000C0u), 0x0000C0u);
    EXPECT_EQ(ColourUntil(grab, 1600 + 64 + 34, 560, 0x0000C0u), 0x0000C0u); // the second tile
    // The pixmap goes while it is still named: the root's background again.
    windows.FreePixmap(pm);
    EXPECT_EQ(ColourUntil(grab, 1650, 500, 0x3060A0u), 0x3060A0u);
    windows.ForgetWallpaper();
    windows.Destroy(mine);
    // A desktop without a background: black.
    ASSERT_EQ(RunTool({XSETROOT, "-solid", "black"}), 0);
    const auto again = windows.Create(1700, 100, 100, 200, 0x00C000, true);
    EXPECT_EQ(ColourUntil(grab, 1750, 200, 0x000000u), 0x000000u);
    windows.Destroy(again);
}

TEST_F(ScreenGrabTest, CursorFollowsThePointer)
{
    // Another test on the same display may move the pointer: a few tries.
    bool there = false;
    for (int i = 0; i < 3 && !there; ++i) {
        windows.WarpPointer(321, 234);
        const ScreenGrab::Cursor& c = grab.GetCursor();
        there = c.valid && c.x == 321 && c.y == 234;
    }
    EXPECT_TRUE(there);
    const ScreenGrab::Cursor& c = grab.GetCursor();
    ASSERT_TRUE(c.valid);
    EXPECT_GT(c.width, 0);
    EXPECT_EQ(c.argb.size(), static_cast<std::size_t>(c.width) * c.height);
}
