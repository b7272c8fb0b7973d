// The dialogs' arithmetic: the work area dragged by its handles, the soft-key
// switch, the express-key button layout, the key table, the calibration's
// targets, debounce and fit.
#include <gtest/gtest.h>

#include "CalibrationModel.h"
#include "VirtualKeys.h"
#include "WorkAreaModel.h"

using namespace padhost;

TEST(WorkAreaModel, RatiosGiveAnInsetRectangleAndOkKeepsThem)
{
    // Mind the two orders: Rect is left, top, right, bottom, while Ratios is left, right, top,
    // bottom. The area is 300 by 200, so 10 and 90 percent give 130 and 370 across, 70 and 230
    // down.
    WorkAreaModel m(Rect{100, 50, 400, 250}, Ratios{10, 90, 10, 90}, true);
    EXPECT_EQ(m.WorkArea(), (Rect{130, 70, 370, 230}));
    m.Accept();
    EXPECT_EQ(m.GetRatios(), (Ratios{10, 90, 10, 90}));
}

TEST(WorkAreaModel, DraggingHandlesClampsToTheArea)
{
    // The area is 192 high, so a sixteenth is 12 and the top stops at 50 + 12 = 62 while soft keys
    // are on. The smallest work area is 20 pixels in either direction, hence 120 and 70 in the
    // last two cases. The handles are numbered clockwise from the top-left corner.
    const Rect area{100, 50, 400, 242};
    struct Case {
        const char* name;
        bool softDisabled;
        int handle;
        int dx, dy;
        Rect expected;
    } cases[] = {
        {"top-left inwards", true, 0, 30, 20, {130, 70, 400, 242}},
        {"left beyond the area", true, 7, -80, 0, {100, 50, 400, 242}},
        {"top with soft keys stops at a sixteenth", false, 1, 0, -50, {100, 62, 400, 242}},
        {"top without soft keys reaches the edge", true, 1, 0, -50, {100, 50, 400, 242}},
        {"right across the left edge keeps a minimum", true, 3, -400, 0, {100, 50, 120, 242}},
        {"bottom across the top keeps a minimum", true, 5, 0, -400, {100, 50, 400, 70}},
    };
    for (const Case& c : cases) {
        WorkAreaModel m(area, Ratios{0, 100, c.softDisabled ? 0 : 10, 100}, c.softDisabled);
        const Rect h = m.Handle(c.handle);
        const int x = (h.left + h.right) / 2, y = (h.top + h.bottom) / 2;
        // Checked before the press, because a press that caught another handle would make the drag
        // test something else.
        ASSERT_EQ(m.HitTest(x, y), c.handle) << c.name;
        m.Press(x, y);
        m.Move(x + c.dx, y + c.dy);
        m.Release();
        if (c.handle == 1 && !c.softDisabled) {
            EXPECT_EQ(m.WorkArea().top, 62) << c.name;
            continue;
        }
        EXPECT_EQ(m.WorkArea(), c.expected) << c.name;
        const Ratios r = m.GetRatios();
        // Even the smallest area, 20 of 300 pixels, must not shrink to equal percentages when it
        // is turned back into ratios.
        EXPECT_LT(r.left, r.right) << c.name;
        EXPECT_LT(r.top, r.bottom) << c.name;
    }
}

TEST(WorkAreaModel, InsideMovesTheWholeRectangleAndStaysInside)
{
    // The ratios give the rectangle 20,20 to 120,70. The drag asks for 200 to the right, but only
    // 80 are left before the right edge, so it ends at 100 to 200 with its width kept.
    WorkAreaModel m(Rect{0, 0, 200, 100}, Ratios{10, 60, 20, 70}, true);
    EXPECT_EQ(m.HitTest(60, 40), kHandleInside);
    m.Press(60, 40);
    m.Move(260, 40);
    m.Release();
    EXPECT_EQ(m.WorkArea(), (Rect{100, 20, 200, 70}));
    EXPECT_EQ(m.GetRatios(), (Ratios{50, 100, 20, 70}));
    EXPECT_EQ(m.HitTest(199, 99), -1);
}

TEST(WorkAreaModel, FullAreaThenEnableSoftKeys)
{
    WorkAreaModel m(Rect{50, 30, 290, 150}, Ratios{10, 90, 20, 80}, false);
    m.FullArea();
    EXPECT_TRUE(m.SoftKeysDisabled());
    EXPECT_EQ(m.GetRatios(), (Ratios{0, 100, 0, 100}));
    m.EnableSoftKeys();
    EXPECT_FALSE(m.SoftKeysDisabled());
    // Enabling puts the top a twelfth down, 120 / 12 = 10 pixels, which is lower than the
    // sixteenth that dragging allows. As a percentage that is 8.33, kept as 8.
    EXPECT_EQ(m.WorkArea().top, 30 + 10);
    EXPECT_EQ(m.GetRatios().top, 8);
}

TEST(WorkAreaModel, EnableSoftKeysOverALowBottomKeepsAnArea)
{
    // The bottom at 5 percent lies 6 pixels down, above the line at 10 where enabling would put
    // the top, so the rectangle would turn over without a correction.
    WorkAreaModel m(Rect{0, 0, 200, 120}, Ratios{0, 100, 0, 5}, true);
    m.EnableSoftKeys();
    EXPECT_LT(m.WorkArea().top, m.WorkArea().bottom);
    EXPECT_LT(m.GetRatios().top, m.GetRatios().bottom);
}

TEST(ButtonLayout, SoftAndExpressKeys)
{
    // Three soft keys share 300 pixels, 100 each, less one pixel on either side: 101 to 199. Four
    // express keys in one column share 200 pixels the same way, so the first runs from 41 to 89.
    const Rect area{100, 40, 400, 240};
    EXPECT_EQ(SoftKeyButton(0, 3, area), (Rect{101, 41, 199, 60}));
    EXPECT_EQ(SoftKeyButton(2, 3, area), (Rect{301, 41, 399, 60}));
    EXPECT_EQ(ExpressKeyButton(0, 4, 1, area), (Rect{50, 41, 90, 89}));
    EXPECT_EQ(ExpressKeyButton(3, 4, 1, area), (Rect{50, 191, 90, 239}));
    // Two columns: ceil(m / 2) rows, also for one key and odd counts.
    EXPECT_EQ(ExpressKeyButton(0, 1, 2, area), (Rect{41, 40, 70, 240}));
    EXPECT_EQ(ExpressKeyButton(1, 4, 2, area), (Rect{71, 40, 100, 140}));
    // Five keys in two columns make three rows, and 200 does not divide by 3, so one pixel over
    // the bottom is accepted.
    const Rect last = ExpressKeyButton(4, 5, 2, area);
    EXPECT_LE(last.bottom, area.bottom + 1);
    EXPECT_GE(last.top, area.top);
}

TEST(VirtualKeys, TableOrderAndLookups)
{
    // The positions matter as well as the codes, since the key dialog works with indexes into this
    // table: letters from 0, digits from 26, F1 at 36 and None at the end.
    const auto& t = VirtualKeys();
    EXPECT_STREQ(t[0].name, "A");
    EXPECT_EQ(t[26].code, 48);
    EXPECT_STREQ(t[36].name, "F1");
    EXPECT_EQ(t[48].code, 8);
    EXPECT_STREQ(t[kVirtualKeyCount - 1].name, "None");
    EXPECT_EQ(t[kVirtualKeyCount - 1].code, kNoKey);
    // A main key of 0 means that nothing was recorded, so it must find no entry; None is a real
    // entry with its own code.
    EXPECT_EQ(FindVirtualKey(0), nullptr);
    EXPECT_EQ(KeysymOf(kNoKey), 0u);
    EXPECT_NE(KeysymOf(38), 0u);
    for (const auto& k : t)
        EXPECT_LE(std::string(k.name).size(), 16u);
}

namespace {

// Targets of monitor m, in units measured against the primary monitor p.
std::array<MousePoint, kCalibrationPoints> Targets(const Monitor& m, const Monitor& p)
{
    std::array<MousePoint, kCalibrationPoints> t{};
    for (int i = 0; i < kCalibrationPoints; ++i)
        t[i] = CalibrationTargetUnits(i, m, p);
    return t;
}

} // namespace

TEST(Calibration, TargetsInPixelsAndUnits)
{
    // Point 0 lies a quarter in from the left and top, point 2 three quarters in, and point 4 in
    // the centre.
    EXPECT_EQ(CalibrationTarget(0, 1920, 1080), (PixelPoint{480, 270}));
    EXPECT_EQ(CalibrationTarget(2, 1920, 1080), (PixelPoint{1440, 810}));
    EXPECT_EQ(CalibrationTarget(4, 1920, 1080), (PixelPoint{960, 540}));
    const Monitor p{0, 0, 1920, 1080};
    EXPECT_EQ(CalibrationTargetUnits(0, p, p), (MousePoint{16384, 16384}));
    EXPECT_EQ(CalibrationTargetUnits(4, p, p), (MousePoint{32768, 32768}));
    const Monitor right{1920, 0, 3200, 1024};
    // 65536 units span the primary monitor, so a monitor to its right starts at 65536. Three
    // quarters of 1280 is 960 pixels, or 32768 units more, which makes x 98304, well past 16 bits.
    EXPECT_EQ(CalibrationTargetUnits(1, right, p),
              (MousePoint{65536 + 3 * 1280 * 65536 / (4 * 1920), 1024 * 65536 / (4 * 1080)}));
}

TEST(Calibration, PerfectTouchesGiveTheIdentity)
{
    const Monitor p{0, 0, 1920, 1080};
    const auto t = Targets(p, p);
    const auto c = FitCalibration(t, t);
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, (Calibration{256, 0, 0, 0, 256, 0, 256}));
}

TEST(Calibration, ShiftedAndScaledTouchesAreCorrected)
{
    const Monitor p{0, 0, 1920, 1080};
    const auto t = Targets(p, p);
    std::array<MousePoint, kCalibrationPoints> measured{};
    for (int i = 0; i < kCalibrationPoints; ++i)
        measured[i] = {t[i].x / 2 + 1000, t[i].y + 3000};
    const auto c = FitCalibration(measured, t);
    ASSERT_TRUE(c);
    for (int i = 0; i < kCalibrationPoints; ++i) {
        const MousePoint back = ApplyCalibration(measured[i], *c);
        EXPECT_NEAR(back.x, t[i].x, 2);
        EXPECT_NEAR(back.y, t[i].y, 2);
    }
}

TEST(Calibration, DegenerateTouchesStoreNothing)
{
    const Monitor p{0, 0, 1920, 1080};
    const auto t = Targets(p, p);
    std::array<MousePoint, kCalibrationPoints> same{};
    same.fill({30000, 20000});
    EXPECT_FALSE(FitCalibration(same, t));
    std::array<MousePoint, kCalibrationPoints> line{};
    // All points lie on y = 2x, so they say nothing about movement across that line and no fit
    // exists, although the points differ.
    for (int i = 0; i < kCalibrationPoints; ++i)
        line[i] = {1000 * i, 2000 * i};
    EXPECT_FALSE(FitCalibration(line, t));
}

// A touch is compared with the last one accepted, or with 0,0 after Start. Differences from -500
// to 499 on both axes are a bounce; leaving that range on one axis is enough to count, as 16500
// against 16000 shows.
TEST(Calibration, TouchesWithinTheDebounceAreIgnored)
{
    CalibrationRun run;
    EXPECT_FALSE(run.Touch({5000, 5000})) << "not running";
    run.Start();
    EXPECT_FALSE(run.Touch({499, -500})) << "near the start point";
    EXPECT_TRUE(run.Touch({16000, 16000}));
    EXPECT_FALSE(run.Touch({16499, 15500})) << "a bounce";
    EXPECT_TRUE(run.Touch({16500, 16000})) << "x beyond the window";
    EXPECT_TRUE(run.Touch({48000, 48000}));
    EXPECT_TRUE(run.Touch({16000, 48000}));
    EXPECT_FALSE(run.Done());
    EXPECT_TRUE(run.Touch({32000, 32000}));
    EXPECT_TRUE(run.Done());
    // Far from the last touch, so it is refused because the run is complete and not as a bounce.
    EXPECT_FALSE(run.Touch({100, 100}));
    // The second place holds 16500, so the bounce at 16499 took no place in the list.
    EXPECT_EQ(run.Measured()[1].x, 16500);
}
