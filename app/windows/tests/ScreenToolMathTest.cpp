/*
 * Checks the pixel arithmetic behind the dialogs, the curtains and the spotlight with tables of
 * inputs and expected results, without opening a window.
 */
#include <gtest/gtest.h>

#include <climits>

#include "DialogUnits.h"
#include "ScreenToolMath.h"

using namespace screen_tool;

// Halves go away from zero for negative results too, so -7.5 gives -8. A zero divisor yields -1,
// as the last row expects.
TEST(DialogUnits, MulDivRoundsHalfAwayFromZero)
{
    const struct {
        int a, b, c, want;
    } cases[] = {
        {5, 6, 4, 8},                         // 7.5
        {7, 6, 4, 11},                        // 10.5
        {310, 6, 4, 465},  {217, 13, 8, 353}, // 352.625
        {182, 13, 8, 296},                    // 295.75
        {176, 13, 8, 286}, {4, 13, 8, 7},     // 6.5
        {-5, 6, 4, -8},    {5, -6, 4, -8},    {1, 1, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dlu::MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
    EXPECT_EQ(dlu::Size(310, 217), QSize(465, 353));
    // Each value is scaled and rounded on its own: x is 39 * 6 / 4 = 58.5, so 59, and the height
    // 12 * 13 / 8 = 19.5, so 20.
    EXPECT_EQ(dlu::Rect(39, 144, 136, 12), QRect(59, 234, 204, 20));
}

// A drag counts from 11 pixels on, for an edge along its own axis. A dragged edge stays on the
// screen and 128 pixels from its opposite: left 100 + 900 is cut to 700 - 128 = 572. Moving the
// whole curtain has no such limit.
TEST(CurtainDrag, EdgesMovesAndSteps)
{
    const RECT start{100, 100, 700, 500};
    const struct {
        const char* what;
        int mode, dx, dy;
        bool moved;
        RECT want;
    } cases[] = {
        {"left edge", LeftEdge, 50, 0, true, {150, 100, 700, 500}},
        {"left past right keeps 128", LeftEdge, 900, 0, true, {572, 100, 700, 500}},
        {"left stops at 0", LeftEdge, -300, 0, true, {0, 100, 700, 500}},
        {"right edge", RightEdge, -40, 0, true, {100, 100, 660, 500}},
        {"right past left keeps 128", RightEdge, -900, 0, true, {100, 100, 228, 500}},
        {"right stops at screen", RightEdge, 2000, 0, true, {100, 100, 1920, 500}},
        {"top past bottom keeps 128", TopEdge, 0, 600, true, {100, 372, 700, 500}},
        {"top stops at 0", TopEdge, 0, -150, true, {100, 0, 700, 500}},
        {"bottom stops at screen", BottomEdge, 0, 900, true, {100, 100, 700, 1080}},
        {"bottom past top keeps 128", BottomEdge, 0, -1000, true, {100, 100, 700, 228}},
        {"move is not kept on screen", Move, -300, 11, true, {-200, 111, 400, 511}},
        {"10 px do nothing", LeftEdge, 10, 0, false, start},
        {"-10 px do nothing", BottomEdge, 0, -10, false, start},
        {"an edge ignores the other axis", LeftEdge, 0, 50, false, start},
        {"move needs 11 px", Move, 10, -10, false, start},
        {"11 px move", RightEdge, 11, 0, true, {100, 100, 711, 500}},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, as DragCurtain changes the rectangle in place.
        RECT r = start;
        EXPECT_EQ(DragCurtain(r, c.mode, c.dx, c.dy, 1920, 1080), c.moved) << c.what;
        EXPECT_EQ(r, c.want) << c.what;
    }
}

TEST(SpotGeometry, EdgeDistanceAndResize)
{
    Spot s;
    s.cx = 500;
    s.cy = 400;
    s.diameter = 301; // the half is truncated: a 300-pixel square
    EXPECT_EQ(s.Rect(), (RECT{350, 250, 650, 550}));
    const struct {
        int x, y, want;
    } points[] = {{500, 400, -150}, {650, 400, 0}, {669, 400, 19}, {631, 400, -19}, {500, 230, 20}, {606, 506, 0}};
    // Negative inside the circle, positive outside: (669, 400) is 169 from the centre, and less
    // the radius of 150 that gives 19.
    for (const auto& p : points)
        EXPECT_EQ(EdgeDistance(s, p.x, p.y), p.want) << p.x << "," << p.y;

    const struct {
        int diameter, e, want;
    } sizes[] = {
        {300, 15, 315},  {300, -19, 281},         {10, -19, 0}, {0, -5, 0}, {3800, 100, 3840},
        {3840, 1, 3840}, {INT_MAX - 2, 50, 3840}, // never wraps
    };
    for (const auto& c : sizes)
        EXPECT_EQ(ResizeDiameter(c.diameter, c.e, 1920, 1080), c.want) << c.diameter << " " << c.e;
    // The cap is twice the longer side: 2 * 1200 here, 2 * 1920 above.
    EXPECT_EQ(ResizeDiameter(100, 5000, 800, 1200), 2400);
}
