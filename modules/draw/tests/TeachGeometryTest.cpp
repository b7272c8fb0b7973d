// The teaching tools' geometry without a painter. Built with the undefined
// behaviour sanitizer, float-cast-overflow included: a NaN or an
// out-of-range double reaching an int fails the program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CompassesGeometry.h"
#include "SolidGeometry.h"
#include "TeachGeometry.h"

using namespace teach;

namespace {

// The screen length passed to the scales. At one tick every 5 pixels it allows at most 1920 / 5 =
// 384 ticks.
constexpr double kScreen = 1920;

std::string At(QPoint a, QPoint b)
{
    return "(" + std::to_string(a.x()) + "," + std::to_string(a.y()) + ")->(" + std::to_string(b.x()) + "," +
           std::to_string(b.y()) + ")";
}

// Classes 0 to 3 are the quadrants, anticlockwise from up and right, as y grows downward; 4 is no
// movement, 5 horizontal and 6 vertical. In each row the last two signs are those of dx and dy,
// and the first two are the same direction given a quarter turn, (-dy, dx).
TEST(TeachGeometry, DirectionClassesAndSigns)
{
    struct Case {
        QPoint q;
        int cls;
        Signs s;
    };
    const QPoint p(100, 100);
    const Case cases[] = {
        {{150, 50}, 0, {1, 1, 1, -1}},  {{50, 50}, 1, {1, -1, -1, -1}}, {{50, 150}, 2, {-1, -1, -1, 1}},
        {{150, 150}, 3, {-1, 1, 1, 1}}, {{100, 100}, 4, {0, 0, 0, 0}},  {{150, 100}, 5, {0, 1, 1, 0}},
        {{50, 100}, 5, {0, -1, -1, 0}}, {{100, 150}, 6, {-1, 0, 0, 1}}, {{100, 50}, 6, {1, 0, 0, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectionClass(p, c.q), c.cls) << At(p, c.q);
        const Signs s = DirectionSigns(p, c.q);
        EXPECT_EQ(s.nx, c.s.nx) << At(p, c.q);
        EXPECT_EQ(s.ny, c.s.ny) << At(p, c.q);
        EXPECT_EQ(s.sx, c.s.sx) << At(p, c.q);
        EXPECT_EQ(s.sy, c.s.sy) << At(p, c.q);
    }
    EXPECT_EQ(Trunc(-2.9), -2) << "toward zero";
    // NaN becomes 0 and huge values are cut to a limit that fits an int, so converting them stays
    // defined.
    EXPECT_EQ(Trunc(std::nan("")), 0);
    EXPECT_EQ(Trunc(1e300), 1000000000);
    // Arguments outside -1 to 1 are pulled to the nearer end. Rounding can push a ratio just past
    // 1, where std::acos would return NaN.
    EXPECT_EQ(Acos(1.5), 0.0);
    EXPECT_EQ(Asin(-7.0), Asin(-1.0));
}

// The body lies to the right of the direction of travel, 80 pixels broad. Corners 2 and 3 are the
// far ends, beside the end and the start point.
TEST(TeachGeometry, RulerOfAHundredPixelsInFourDirections)
{
    // Left to right: the body hangs below, ticks every 5 pixels from 5 to
    // 100, long at 5 and 55, medium at 30 and 80, labels "0" and "1".
    const RulerShape r = Ruler({100, 300}, {200, 300}, kScreen);
    ASSERT_FALSE(r.empty);
    EXPECT_EQ(r.corners[2], QPoint(200, 380));
    EXPECT_EQ(r.corners[3], QPoint(100, 380));
    EXPECT_EQ(r.close, QRect(185, 358, 20, 20)) << "68 below the edge, one step before the end";
    EXPECT_EQ(r.rotate, QRect(188, 288, 24, 24));
    const std::vector<Tick> ticks = EdgeScale({100, 300}, {200, 300}, kScreen, false);
    ASSERT_EQ(ticks.size(), 20u);
    std::vector<int> labels;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const Tick& t = ticks[i];
        EXPECT_EQ(t.base, QPoint(105 + 5 * int(i), 300));
        const int along = t.base.x() - 100;
        // Tick lengths repeat every 50 pixels: 28 for a long one, 18 for a medium one halfway
        // between, and 10 for the rest.
        const int want = along == 5 || along == 55 ? 28 : along == 30 || along == 80 ? 18 : 10;
        EXPECT_EQ(t.end, QPoint(t.base.x(), 300 + want)) << along;
        if (t.label >= 0) {
            labels.push_back(along);
            EXPECT_EQ(t.labelAt, t.end) << "below the edge the text hangs from the tick's end";
        }
    }
    EXPECT_EQ(labels, (std::vector<int>{5, 55}));

    // Right to left it lies above its edge, and a label stands half a tick
    // beyond the end of its tick.
    const RulerShape back = Ruler({200, 300}, {100, 300}, kScreen);
    EXPECT_LT(back.corners[3].y(), 300);
    EXPECT_EQ(back.corners[3], QPoint(199, 220)) << "the quarter turn constant truncates below 200";
    EXPECT_LT(back.close.center().y(), 300);
    const std::vector<Tick> up = EdgeScale({200, 300}, {100, 300}, kScreen, false);
    ASSERT_EQ(up.size(), 20u);
    EXPECT_EQ(up[0].base, QPoint(195, 300));
    EXPECT_EQ(up[0].end, QPoint(195, 272));
    // 272 - 14, half of the 28-pixel tick. Ticks pointing up or left get this extra distance for
    // the label, those pointing down or right do not.
    EXPECT_EQ(up[0].labelAt, QPoint(195, 258));

    // Down: the body to the left; up: to the right.
    const RulerShape down = Ruler({100, 300}, {100, 400}, kScreen);
    EXPECT_EQ(down.corners[3], QPoint(20, 300));
    const std::vector<Tick> dt = EdgeScale({100, 300}, {100, 400}, kScreen, false);
    EXPECT_EQ(dt[0].end, QPoint(72, 305));
    EXPECT_EQ(dt[0].labelAt, QPoint(58, 305)) << "left of the edge: half a tick further left";
    const RulerShape upward = Ruler({100, 400}, {100, 300}, kScreen);
    // A tolerance of one pixel, since the turned corner is cut to whole numbers and may fall just
    // short.
    EXPECT_NEAR(upward.corners[3].x(), 180, 1);
    const std::vector<Tick> ut = EdgeScale({100, 400}, {100, 300}, kScreen, false);
    EXPECT_EQ(ut[0].end, QPoint(128, 395));
    EXPECT_EQ(ut[0].labelAt, ut[0].end);
}

// Past the screen's length the tick count stays at 384 and the scale is stretched instead. At 3840
// pixels the factor is 2, so the spacing grows from 5 to 10 and a long tick from 28 to 56.
TEST(TeachGeometry, ScaleLongerThanTheScreenKeepsTheScreensTickCount)
{
    struct Case {
        int length;
        double spacing;
        int longTick;
    };
    for (Case c : {Case{3840, 10, 56}, Case{100000, 100000 / kScreen * 5, int(28 * 100000 / kScreen)}}) {
        const std::vector<Tick> t = EdgeScale({0, 500}, {c.length, 500}, kScreen, false);
        ASSERT_EQ(t.size(), 384u) << c.length;
        EXPECT_NEAR(t[1].base.x() - t[0].base.x(), c.spacing, 1) << c.length;
        EXPECT_NEAR(t[0].end.y() - 500, c.longTick, 1) << c.length;
        EXPECT_NEAR(t.back().base.x(), c.length, 2) << "spread to the end";
        const RulerShape r = Ruler({0, 500}, {c.length, 500}, kScreen);
        EXPECT_EQ(r.corners[2].y() - 500, 80) << "the breadth stays";
        // At 100000 pixels a long tick is about 1458 long, far beyond the body's 80, so bounds
        // taken from the corners alone would cut it off.
        EXPECT_TRUE(r.bounds.contains(t[0].end)) << "the drawing's area holds the stretched ticks";
    }
}

TEST(TeachGeometry, SetSquares)
{
    const SetSquareShape s30 = SetSquare({100, 300}, {300, 300}, kScreen, true);
    // The right angle is at the start point. The 30 degree square's short side is 200 * tan 30° =
    // 115.47, cut to 115; the other square's two sides are equal, which puts that corner at y 500.
    EXPECT_EQ(s30.corners[2], QPoint(100, 415));
    EXPECT_EQ(s30.close.center(), QPoint(109, 309)) << "QRect's centre of (100, 300, 20, 20)";
    EXPECT_EQ(s30.close, QRect(100, 300, 20, 20));
    const std::vector<Tick> t = EdgeScale({100, 300}, {300, 300}, kScreen, true);
    ASSERT_FALSE(t.empty());
    // The last argument selects the set square's scale, which leaves 20 pixels free at both ends.
    EXPECT_EQ(t.front().base.x(), 120);
    EXPECT_EQ(t.back().base.x(), 280);
    std::vector<std::pair<int, int>> labels;
    for (const Tick& k : t)
        if (k.label >= 0)
            labels.emplace_back(k.label, k.base.x() - 100);
    // Labels follow every 50 pixels from the first tick. The position 170 gets none, although the
    // ticks go on to 180.
    EXPECT_EQ(labels, (std::vector<std::pair<int, int>>{{0, 20}, {1, 70}, {2, 120}}));

    EXPECT_EQ(SetSquare({100, 300}, {300, 300}, kScreen, false).corners[2], QPoint(100, 500));
    for (bool thirty : {true, false})
        EXPECT_LT(SetSquare({300, 300}, {100, 300}, kScreen, thirty).corners[2].y(), 300) << "right to left: above";

    // The two free ends of 20 pixels use up a side of that length.
    EXPECT_TRUE(EdgeScale({0, 0}, {39, 0}, kScreen, true).empty()) << "shorter than 40: no ticks";
    const std::vector<Tick> short99 = EdgeScale({0, 0}, {99, 0}, kScreen, true);
    EXPECT_FALSE(short99.empty());
    for (const Tick& k : short99)
        EXPECT_LT(k.label, 0) << "shorter than 100: no label";
}

// The radius is half the dragged line and there is one tick per degree, so the index into ticks is
// the angle. Labels stand at every tenth degree without 0 and 180, which makes 17 and puts 90 at
// index 8.
TEST(TeachGeometry, ProtractorSidesCentreAndLabels)
{
    const ProtractorShape p = Protractor({100, 300}, {300, 300});
    ASSERT_FALSE(p.empty);
    EXPECT_EQ(p.centre, QPoint(200, 300));
    EXPECT_EQ(p.radius, 100);
    EXPECT_EQ(p.close, QRect(190, 270, 20, 20)) << "centred on (200, 280)";
    ASSERT_EQ(p.ticks.size(), 181u);
    EXPECT_EQ(p.ticks[0].base, QPoint(300, 300)) << "0 at the end point";
    EXPECT_NEAR(p.ticks[90].base.x(), 200, 1);
    EXPECT_EQ(p.ticks[90].base.y(), 200) << "90 straight above the centre";
    EXPECT_NEAR(p.ticks[180].base.x(), 100, 1);
    EXPECT_NEAR(p.ticks[180].base.y(), 300, 1);
    // 28 pixels in from the rim at y 200: the ticks point toward the centre.
    EXPECT_EQ(p.ticks[90].end.y(), 228);
    const QPoint t45 = p.ticks[45].end - p.ticks[45].base;
    EXPECT_NEAR(std::hypot(t45.x(), t45.y()), 18, 1.5) << "a medium tick at 45 degrees";
    ASSERT_EQ(p.labels.size(), 17u);
    EXPECT_EQ(p.labels.front().degrees, 10);
    EXPECT_EQ(p.labels.back().degrees, 170);
    EXPECT_EQ(p.labels[8].degrees, 90);
    EXPECT_EQ(p.labels[8].origin, QPoint(200, 228)) << "72 above the centre, no offset";
    EXPECT_NEAR(p.arcStartDeg, 0, 1e-9);
    EXPECT_NEAR(p.arcSweepDeg, 180, 1e-9) << "anticlockwise from the end: over the top";

    // The protractor bulges to the left of the direction of travel, the side opposite to the
    // ruler's body.
    struct Side {
        QPoint a, b;
        QPoint bulge; // a corner of the far side lies this way from the centre
        QPoint close;
    };
    const Side sides[] = {
        {{300, 300}, {100, 300}, {0, 1}, {200, 320}},  // right to left: downward
        {{300, 100}, {300, 300}, {1, 0}, {320, 200}},  // down: to the right
        {{300, 300}, {300, 100}, {-1, 0}, {280, 200}}, // up: to the left
    };
    for (const Side& s : sides) {
        const ProtractorShape q = Protractor(s.a, s.b);
        const QPoint far = (q.corners[2] + q.corners[3]) / 2 - q.centre;
        // The dot product measures how far the far side lies along the expected direction. It
        // should be about the radius of 100, and would be negative on the wrong side.
        EXPECT_GT(far.x() * s.bulge.x() + far.y() * s.bulge.y(), 90) << At(s.a, s.b);
        // QRect's centre of an even-sized square is one pixel short of the true middle, hence the
        // added 1.
        EXPECT_NEAR(q.close.center().x() + 1, s.close.x(), 1) << At(s.a, s.b);
        EXPECT_NEAR(q.close.center().y() + 1, s.close.y(), 1) << At(s.a, s.b);
        // The arc's middle lies on the bulging side.
        const double mid = (q.arcStartDeg + q.arcSweepDeg / 2) * M_PI / 180;
        // Arc angles run anticlockwise while y grows downward, so the sine is negated. A product
        // above 0.99 means within about eight degrees of the expected direction.
        const QPointF dir(std::cos(mid), -std::sin(mid));
        EXPECT_GT(dir.x() * s.bulge.x() + dir.y() * s.bulge.y(), 0.99) << At(s.a, s.b);
    }
    // Odd sums round toward zero.
    EXPECT_EQ(Protractor({100, 300}, {301, 301}).centre, QPoint(200, 300));
    // The sums are -101 and -7, whose halves -50.5 and -3.5 become -50 and -3. Rounding down would
    // give -51 and -4.
    EXPECT_EQ(Protractor({-101, -7}, {0, 0}).centre, QPoint(-50, -3));
}

TEST(TeachGeometry, CompassesFigure)
{
    const CompassesFigure f = Compasses({400, 400}, {500, 400});
    ASSERT_FALSE(f.empty);
    // Each leg is 250 long and half the opening is 50, so the cosine at the foot is 50 / 250 =
    // 0.2. The height is 250 * 0.98 = 244.9, cut to 244, and 400 - 244 = 156.
    EXPECT_EQ(f.hinge, QPoint(450, 400 - int(250 * std::sin(std::acos(0.2)))));
    EXPECT_EQ(f.hinge, QPoint(450, 156));
    EXPECT_DOUBLE_EQ(f.hingeWidth, 20);
    EXPECT_EQ(f.mid, QPoint(450, 400));
    EXPECT_NEAR(std::hypot(f.needleLeg[2].x() - f.hinge.x(), f.needleLeg[2].y() - f.hinge.y()), 20, 1.5);
    EXPECT_NEAR(std::hypot(f.pencilLeg[2].x() - f.hinge.x(), f.pencilLeg[2].y() - f.hinge.y()), 20, 1.5);
    // Point 0 of a leg is its tip, and point 2 lies a hinge width away from the hinge.
    EXPECT_EQ(f.needleLeg[0], QPoint(400, 400));
    EXPECT_EQ(f.pencilLeg[0], QPoint(500, 400));
    EXPECT_EQ(f.lead[0], QPoint(500, 400));
    EXPECT_LT(f.lead[1].y(), 400) << "the lead runs up the pencil leg";
    EXPECT_EQ(f.close.center() + QPoint(1, 1), f.handle[2]);
    // The grip reaches 30 pixels to either side of the pencil's tip, 10 above it and 30 below.
    EXPECT_EQ(f.grip, QRect(470, 390, 60, 40));
    // The box starts at y 100, above the hinge at 156, so the bounds must take in the handle as
    // well as the legs.
    EXPECT_TRUE(f.bounds.contains(QRect(400, 100, 100, 300)));

    // The pencil straight below: the legs have no width and the pencil leg
    // collapses onto the line from the pencil to the hinge.
    const CompassesFigure below = Compasses({400, 400}, {400, 500});
    EXPECT_EQ(below.hingeWidth, 0);
    EXPECT_EQ(below.pencilLeg[1], QPoint(400, 500));
    EXPECT_EQ(below.pencilLeg[2], QPoint(400, 500));

    // Wider than two legs: the hinge at the midpoint, the legs along the line.
    for (int open : {501, 3000, 2203}) {
        const CompassesFigure wide = Compasses({0, 400}, {open, 400});
        EXPECT_EQ(wide.hinge, QPoint(open / 2, 400)) << open;
        for (const auto* leg : {&wide.needleLeg, &wide.pencilLeg})
            for (QPoint pt : *leg)
                EXPECT_NEAR(pt.y(), 390, 10) << open << ": within a leg's width of the line";
    }
    const CompassesFigure diag = Compasses({0, 0}, {1920, 1080});
    EXPECT_EQ(diag.hinge, QPoint(960, 540));

    for (int c = 0; c < 8; ++c) {
        // Rounding to the nearest keeps the axis directions at exactly 100 pixels, where plain
        // truncation could lose one.
        const QPoint pencil(400 + int(std::lround(100 * std::cos(c * M_PI / 4))),
                            400 + int(std::lround(100 * std::sin(c * M_PI / 4))));
        const CompassesFigure any = Compasses({400, 400}, pencil);
        EXPECT_LT(any.hinge.y(), 400) << "the hinge stands above, direction " << c;
    }
}

// Angles grow clockwise on the screen from three o'clock, so straight below is 90. A pencil on the
// needle has no direction and gives 0.
TEST(TeachGeometry, AnglesAroundTheNeedleAndThePencilOnTheCircle)
{
    const QPoint n(400, 400);
    struct Case {
        QPoint p;
        double angle;
    };
    for (Case c :
         {Case{{500, 400}, 0}, Case{{400, 500}, 90}, Case{{300, 400}, 180}, Case{{400, 300}, 270}, Case{{500, 500}, 45},
          Case{{300, 500}, 135}, Case{{300, 300}, 225}, Case{{500, 300}, 315}, Case{{400, 400}, 0}})
        EXPECT_NEAR(AngleAround(n, c.p), c.angle, 1e-5) << c.p.x() << "," << c.p.y();
    // Only the direction of the mouse counts. The offset (3, 4) has length 5 and is scaled by 100
    // / 5 = 20 to (60, 80); a mouse 390 pixels away still lands on the radius.
    EXPECT_EQ(PencilOnCircle(n, 100, {403, 404}), QPoint(460, 480));
    EXPECT_EQ(PencilOnCircle(n, 100, {400, 10}), QPoint(400, 300));
    EXPECT_EQ(PencilOnCircle(n, 100, {400, 900}), QPoint(400, 500));
    EXPECT_EQ(PencilOnCircle(n, 100, {10, 400}), QPoint(300, 400));
    EXPECT_EQ(PencilOnCircle(n, 100, {401, 400}), QPoint(500, 400));
}

// Begin sets the first angle and each Step compares with the one before, taking the difference
// across 0 the short way: from 2 to 355 is 7 back, not 353 forward. The arc only grows. In the
// second case that whole step is added at the start, so 0 becomes 353 and 90 becomes 97.
TEST(TeachGeometry, ArcSweepAcrossNoughtAndThreeSixty)
{
    struct Case {
        const char* what;
        double begin;
        std::vector<double> steps;
        double start, sweep;
    };
    const Case cases[] = {
        {"to 90 and back to 45 keeps 90", 0, {30, 60, 90, 60, 45}, 0, 90},
        {"on back past 0 grows backwards", 0, {30, 60, 90, 45, 20, 2, 355}, 353, 97},
        {"forwards across 0", 340, {355, 5}, 340, 25},
        {"a move on the start radial is no full turn", 0, {0}, 0, 0},
        {"backwards from the start", 100, {90, 80}, 80, 20},
        {"round once comes back whole", 0, {90, 180, 270, 359, 0}, 0, 360},
    };
    for (const Case& c : cases) {
        ArcSweep a;
        a.Begin(c.begin);
        for (double e : c.steps)
            a.Step(e);
        EXPECT_NEAR(a.start, c.start, 1e-9) << c.what;
        EXPECT_NEAR(a.sweep, c.sweep, 1e-9) << c.what;
    }
    // Many turns either way stay a circle at most.
    for (double dir : {1.0, -1.0}) {
        ArcSweep a;
        a.Begin(10);
        double e = 10;
        for (int i = 0; i < 500; ++i) {
            // Adding 360 before the remainder keeps the angle from going negative on the way back:
            // 10 - 17 becomes 353. The 500 steps of 17 degrees make more than 23 turns.
            e = std::fmod(e + dir * 17 + 360, 360);
            a.Step(e);
            ASSERT_LE(a.sweep, 360);
            ASSERT_GE(a.start, 0);
            ASSERT_LT(a.start, 360);
        }
        EXPECT_GT(a.sweep, 300) << dir;
    }
}

// The first four cube corners are the front face, clockwise from the top left; the other four are
// the same corners shifted right and up. The shift depends on the width, here 50 and 58 for a
// width of 100. The drag's direction does not matter, as the box is put in order first.
TEST(TeachGeometry, Solids)
{
    const std::array<QPoint, 8> c = CubeCorners({100, 200}, {200, 300});
    const std::array<QPoint, 8> want = {QPoint(100, 200), QPoint(200, 200), QPoint(200, 300), QPoint(100, 300),
                                        QPoint(150, 142), QPoint(250, 142), QPoint(250, 242), QPoint(150, 242)};
    EXPECT_EQ(c, want);
    EXPECT_EQ(CubeCorners({200, 300}, {100, 200}), want) << "dragged the other way";
    EXPECT_EQ(CubeCorners({200, 200}, {100, 300}), want);
    const std::array<QPoint, 8> flat = CubeCorners({100, 100}, {100, 300});
    EXPECT_EQ(flat[4], flat[0]) << "no width, no depth";

    const CylinderShape s = Cylinder({100, 100}, {200, 300});
    // The ellipses are centred on the box's upper and lower edges, so the top one reaches 30
    // pixels above the dragged box.
    EXPECT_EQ(s.top, QRect(100, 70, 100, 60));
    EXPECT_EQ(s.bottom, QRect(100, 270, 100, 60));
    EXPECT_EQ(Cylinder({200, 300}, {100, 100}).bottom, s.bottom);
}

// Extreme input must give either an empty shape or finite coordinates.
TEST(TeachGeometry, DegenerateDragsStayFinite)
{
    // Zero length: nothing to draw or hit.
    EXPECT_TRUE(Ruler({5, 5}, {5, 5}, kScreen).empty);
    EXPECT_TRUE(SetSquare({5, 5}, {5, 5}, kScreen, true).empty);
    EXPECT_TRUE(Protractor({5, 5}, {5, 5}).empty);
    EXPECT_TRUE(Compasses({5, 5}, {5, 5}).empty);
    EXPECT_TRUE(EdgeScale({5, 5}, {5, 5}, kScreen, false).empty());

    // One pixel, far out and huge, in every direction.
    const int far = 100000;
    const QPoint starts[] = {{0, 0}, {far, far}, {-far, -far}, {-far, far}};
    // The longest drag is 200000 pixels. Its square, 4e10, does not fit a 32-bit int, so squared
    // lengths have to be worked out in floating point.
    const QPoint steps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, -1}, {2 * far, 3}, {-3, -2 * far}};
    for (QPoint s : starts) {
        for (QPoint d : steps) {
            const QPoint e = s + d;
            EXPECT_FALSE(Ruler(s, e, kScreen).empty) << At(s, e);
            // However long the edge, the number of ticks stays within the screen's 384.
            EXPECT_LE(EdgeScale(s, e, kScreen, false).size(), size_t(kScreen / 5)) << At(s, e);
            EXPECT_LE(EdgeScale(s, e, kScreen, true).size(), size_t(kScreen / 5)) << At(s, e);
            EXPECT_FALSE(SetSquare(s, e, kScreen, false).empty) << At(s, e);
            EXPECT_EQ(Protractor(s, e).ticks.size(), 181u) << At(s, e);
            const CompassesFigure f = Compasses(s, e);
            EXPECT_FALSE(f.empty) << At(s, e);
            EXPECT_TRUE(f.bounds.isValid()) << At(s, e);
            // The results are not compared here; the calls only have to convert their values
            // without an out-of-range cast.
            CubeCorners(s, e);
            Cylinder(s, e);
        }
    }
    // A tiny ruler on a tiny screen.
    EXPECT_TRUE(EdgeScale({0, 0}, {4, 0}, kScreen, false).empty());
    // A screen length of 0 would be a divisor of the stretch factor, so the ruler comes back empty
    // even though the drag has a length.
    EXPECT_TRUE(Ruler({0, 0}, {10, 0}, 0).empty);
}

} // namespace
