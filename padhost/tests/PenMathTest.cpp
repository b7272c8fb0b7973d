// The worker's arithmetic: pressure curve, work area with left hand, the
// cursor formula over one to three monitors with a calibration, and the
// virtual tablet's pixels.
#include <gtest/gtest.h>

#include "PenMath.h"

using namespace padhost;

// The expected values fit 2048 * (raw / 2048)^(2^n), cut to an integer, so a positive n softens
// the pen and a negative one hardens the response to light touches. For raw 1024, n = 1 squares
// the half to give 512, n = 3 takes its eighth power to give 8, and n = -1 takes its square root
// to give 1448.
TEST(PressureCurve, Table)
{
    // The last cases go past the ranges: raw 5000 counts as 2047, raw -4 as 0, and n = 7 gives the
    // same 8 as n = 3.
    struct Case {
        int raw, n, curved;
    } cases[] = {
        {0, 0, 0},    {1024, 0, 1024},  {2047, 0, 2047}, {1024, 1, 512},  {1024, -1, 1448}, {2047, 1, 2046}, {0, -3, 0},
        {1024, 3, 8}, {1024, -3, 1878}, {2047, 3, 2040}, {5000, 0, 2047}, {1024, 7, 8},     {-4, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurvePressure(c.raw, c.n), c.curved) << "raw " << c.raw << " n " << c.n;
}

TEST(WorkArea, InsideScaledOutsideDropped)
{
    // The left and top edges belong to the area, the right and bottom ones do not. The last point
    // inside, x = 4499, gives (4499 - 500) * 5000 / 4000 = 4998, so the scaled result stays below
    // 5000. Left hand mirrors both axes after scaling: y = 1200 scales to 800 and becomes 3200 -
    // 800 = 2400.
    const Rect area{500, 800, 4500, 2400};
    struct Case {
        int x, y;
        bool left;
        bool kept;
        int ox, oy;
    } cases[] = {
        {500, 800, false, true, 0, 0},         {2500, 1600, false, true, 2500, 1600},
        {4499, 2399, false, true, 4998, 3198}, {499, 1000, false, false, 0, 0},
        {4500, 1000, false, false, 0, 0},      {1000, 2400, false, false, 0, 0},
        {500, 800, true, true, 5000, 3200},    {2500, 1200, true, true, 2500, 2400},
    };
    for (const Case& c : cases) {
        auto p = MapWorkArea(c.x, c.y, area, 5000, 3200, c.left);
        ASSERT_EQ(p.has_value(), c.kept) << c.x << "," << c.y;
        if (p) {
            EXPECT_EQ(p->x, c.ox) << c.x << "," << c.y;
            EXPECT_EQ(p->y, c.oy) << c.x << "," << c.y;
        }
    }
    // An empty or inverted area is the whole tablet.
    auto p = MapWorkArea(1000, 1000, Rect{3000, 0, 1000, 3200}, 5000, 3200, false);
    // This must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 1000);
}

namespace {

ScreenLayout Screens(std::initializer_list<Monitor> ms, int primary = 0)
{
    ScreenLayout s;
    s.monitors = ms;
    s.primary = primary;
    return s;
}

} // namespace

// Mouse units count 65536 across the primary monitor, so other monitors give values above that or
// below zero. On the second screen of "two", x = 2500 is 640 pixels into the monitor, and 640 *
// 65536 / 1920 adds 21845 to the 65536 of the first. In "left" the primary is the right-hand
// monitor, so the far left edge is -1280 * 65536 / 1920 = -43690.
TEST(CursorFormula, OneToThreeMonitors)
{
    const ScreenLayout one = Screens({{0, 0, 1920, 1080}});
    const ScreenLayout two = Screens({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    const ScreenLayout left = Screens({{0, 0, 1280, 1024}, {1280, 0, 3200, 1080}}, 1);
    const ScreenLayout three = Screens({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}, {0, 1080, 1920, 2160}});
    struct Case {
        const ScreenLayout* s;
        int sel, x, y;
        MousePoint units;
        PixelPoint px;
    } cases[] = {
        {&one, 0, 0, 0, {0, 0}, {0, 0}},
        {&one, 0, 2500, 1600, {32768, 32768}, {960, 540}},
        {&one, 0, 5000, 3200, {65536, 65536}, {1920, 1080}},
        {&one, 5, 2500, 1600, {32768, 32768}, {960, 540}}, // beyond the monitors: the first
        {&two, 1, 2500, 1600, {65536 + 21845, 32768 * 1024 / 1080}, {1920 + 639, 512}},
        {&two, 0, 2500, 1600, {32768, 32768}, {960, 540}},
        {&left, 0, 0, 0, {-43690, 0}, {0, 0}},
        {&left, 0, 5000, 3200, {0, 62137}, {1280, 1024}},
        {&three, 2, 2500, 1600, {32768, 65536 + 32768}, {960, 1080 + 540}},
        {&three, 1, 5000, 0, {65536 + 65536, 0}, {3840, 0}},
    };
    for (const Case& c : cases) {
        const MousePoint m = CursorPoint(c.x, c.y, 5000, 3200, *c.s, c.sel);
        EXPECT_EQ(m, c.units) << c.sel << " " << c.x << "," << c.y;
        const PixelPoint p = MouseToPixels(m, *c.s);
        // Both conversions drop fractions, so a pixel may come back one short: 21845 units are 639
        // pixels, not 640.
        EXPECT_NEAR(p.x, c.px.x, 1) << c.x;
        EXPECT_NEAR(p.y, c.px.y, 1) << c.y;
    }
}

TEST(CursorFormula, CalibrationIsApplied)
{
    EXPECT_EQ(ApplyCalibration({1000, 2000}, Calibration{}), (MousePoint{1000, 2000}));
    // The first three values make x and the next three make y, each sum divided by the seventh:
    // (512 * 1000 + 2560) / 256 = 2010 and (128 * 2000 - 1024) / 256 = 996.
    EXPECT_EQ(ApplyCalibration({1000, 2000}, Calibration{512, 0, 256 * 10, 0, 128, -256 * 4, 256}),
              (MousePoint{2010, 996}));
    // A divisor of zero leaves the point as it was instead of dividing.
    EXPECT_EQ(ApplyCalibration({1000, 2000}, Calibration{1, 2, 3, 4, 5, 6, 0}), (MousePoint{1000, 2000}));
}

TEST(PacketPosition, OneMonitorKeepsTabletUnitsTwoSpreadOverTheDesktop)
{
    const ScreenLayout one = Screens({{0, 0, 1920, 1080}});
    EXPECT_EQ(PacketPoint(2500, 1600, 5000, 3200, one, 0).x, 2500);
    EXPECT_EQ(PacketToPixels(PacketPoint(2500, 1600, 5000, 3200, one, 0), 5000, 3200, one), (PixelPoint{960, 540}));
    const ScreenLayout two = Screens({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}});
    // With two monitors the tablet range stands for the whole desktop. The left edge of monitor 1
    // is pixel 1920 of 3840, so a pen at x = 0 lands in the middle of the range and its far corner
    // at the end.
    const TabletPoint t = PacketPoint(5000, 3200, 5000, 3200, two, 1);
    EXPECT_EQ(PacketToPixels(t, 5000, 3200, two), (PixelPoint{3840, 1080}));
    EXPECT_EQ(PacketToPixels(PacketPoint(0, 0, 5000, 3200, two, 1), 5000, 3200, two), (PixelPoint{1920, 0}));
}
