#include <gtest/gtest.h>

#include <cstdlib>

#include "TestWindows.h"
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
