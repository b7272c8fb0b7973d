/*
 * Feeds mouse strokes to the pencil, brush, highlighter and dash nodes and checks the recorded
 * points, their widths and the painted pixels. Stroke produces a finished stroke, White a blank
 * picture and InkPixels the count of painted pixels; tests that need the state in between call the
 * mouse methods themselves. The brush's width depends on time, so the tests of it replace its
 * clock with one they advance by hand. A painter is ended, by scope or by end(), before the pixels
 * are read.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "BoardGlobals.h"
#include "Node_Brush.h"
#include "Node_Dash.h"
#include "Node_Flour.h"
#include "Node_Pencil.h"
#include "DrawTestApp.h"

namespace {

// Width and colour are set before the press, because points take their width as they are recorded.
// The list needs at least one point; a single one makes a tap. The release repeats the last
// position.
template <class T>
std::unique_ptr<T> Stroke(std::initializer_list<QPoint> pts, int width = 3, COLORREF color = RGB(0, 0, 0))
{
    auto n = std::make_unique<T>();
    n->width = width;
    n->color = color;
    auto it = pts.begin();
    n->MouseStart(it->x(), it->y());
    QPoint last = *it;
    for (++it; it != pts.end(); ++it) {
        n->MouseMove(it->x(), it->y());
        last = *it;
    }
    n->MouseEnd(last.x(), last.y());
    return n;
}

QImage White(int w = 200, int h = 200)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// An empty area, the default, means the whole picture. Other areas are not clipped, so they must
// lie inside it.
int InkPixels(const QImage& img, QRect area = {})
{
    if (area.isEmpty())
        area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                ++n;
    return n;
}

// A null strength stands for a pen without pressure, which keeps its plain width.
struct StrengthCase {
    int* strength;
    int width;
    int expected;
};

// The expected values follow width * strength / 50 and never drop below 1: 3 * 100 / 50 is 6, 3 *
// 10 / 50 is 0.6 and gives 1, and width 0 gives 1 as well.
TEST(PenStroke, PointWidthFollowsStrength)
{
    int s50 = 50, s10 = 10, s100 = 100;
    for (StrengthCase c : {StrengthCase{nullptr, 3, 3}, StrengthCase{&s50, 3, 3}, StrengthCase{&s10, 3, 1},
                           StrengthCase{&s100, 3, 6}, StrengthCase{&s10, 0, 1}}) {
        Node_Pencil pencil;
        Node_Flour flour;
        Node_Dash dash;
        for (NodeBase_Pen* n : {static_cast<NodeBase_Pen*>(&pencil), static_cast<NodeBase_Pen*>(&flour),
                                static_cast<NodeBase_Pen*>(&dash)}) {
            // The node keeps the address, not the number, so the variable has to live as long as
            // the strokes that read it.
            n->strength = c.strength;
            n->width = c.width;
            n->MouseStart(5, 5);
            n->MouseMove(10, 10);
            n->MouseEnd(20, 20);
            for (const PenPoint& p : n->points)
                EXPECT_EQ(p.width, c.expected) << "width " << c.width;
        }
    }
}

// Press and release each record a point, so a tap has two. The line has a press, three moves and a
// release at the last position, five in all.
TEST(PenStroke, PencilRecordsPressPointAndEveryMove)
{
    auto tap = Stroke<Node_Pencil>({{50, 50}});
    ASSERT_EQ(tap->points.size(), 2u);
    EXPECT_EQ(tap->points[0].x, 50);
    EXPECT_EQ(tap->undoOps.size(), 1u);
    auto line = Stroke<Node_Pencil>({{10, 10}, {20, 10}, {30, 10}, {40, 10}});
    ASSERT_EQ(line->points.size(), 5u);
    EXPECT_EQ(line->points.front().x, 10);
    EXPECT_EQ(line->points.back().x, 40);
}

TEST(PenStroke, PencilDrawsTapsShortStrokesAndTheLastPoint)
{
    TestApp();
    // A tap is a dot.
    QImage img = White();
    // The temporary painter dies at the end of this statement, so the dot is complete when the
    // pixels are counted.
    Stroke<Node_Pencil>({{100, 100}}, 6)->Draw(*std::make_unique<QPainter>(&img), {});
    EXPECT_GT(InkPixels(img, QRect(96, 96, 9, 9)), 10);

    // Two to seven points reach the last point.
    for (int n = 2; n <= 7; ++n) {
        QImage im = White();
        auto s = std::make_unique<Node_Pencil>();
        s->width = 3;
        for (int i = 0; i < n; ++i)
            s->points.push_back({3, 20 + i * 25, 100});
        {
            QPainter p(&im);
            s->Draw(p, {});
        }
        const int lastX = 20 + (n - 1) * 25;
        EXPECT_GT(InkPixels(im, QRect(lastX - 3, 97, 5, 7)), 0) << n << " points";
        // Nothing may be painted beyond the last point either, such as an overshooting curve.
        EXPECT_EQ(InkPixels(im, QRect(lastX + 6, 90, 20, 20)), 0) << n << " points";
    }
}

TEST(PenStroke, HiddenStrokeDrawsNothing)
{
    TestApp();
    QImage img = White();
    auto s = Stroke<Node_Brush>({{10, 10}, {100, 100}});
    // The stroke itself is the only step to undo, so this hides it.
    s->Undo();
    QPainter p(&img);
    s->Draw(p, {});
    p.end();
    EXPECT_EQ(InkPixels(img), 0);
}

// A segment needs three new points after its start. drawnCount is the index of the last point
// painted so far, and the remainder waits for later moves.
TEST(PenStroke, PencilLiveDrawPaintsWholeSegmentsOnly)
{
    TestApp();
    QImage img = White();
    Node_Pencil s;
    s.width = 3;
    s.MouseStart(10, 10);
    QPainter p(&img);
    QRect dirty;
    EXPECT_EQ(s.LiveDraw(p, {}, &dirty), 1);
    EXPECT_TRUE(dirty.isEmpty());
    s.MouseMove(20, 10);
    s.MouseMove(30, 10);
    EXPECT_EQ(s.LiveDraw(p, {}, &dirty), 1);
    // Three points are not enough for a segment, yet the call still returns 1; 0 is the answer of
    // a hidden stroke.
    EXPECT_EQ(s.drawnCount, 0);
    s.MouseMove(40, 10);
    EXPECT_EQ(s.LiveDraw(p, {}, &dirty), 1);
    EXPECT_EQ(s.drawnCount, 3);
    EXPECT_TRUE(dirty.contains(QPoint(25, 10)));
    // A batch of seven new points draws two segments.
    for (int x = 50; x <= 110; x += 10)
        s.MouseMove(x, 10);
    // Cleared so that the next check sees only the area of the new segments.
    dirty = QRect();
    s.LiveDraw(p, {}, &dirty);
    // There are eleven points now, and the two segments run from index 3 to 9, that is from x 40
    // to x 100. The point at 110 is left waiting.
    EXPECT_EQ(s.drawnCount, 9);
    EXPECT_TRUE(dirty.contains(QPoint(95, 10)));
    p.end();
    EXPECT_GT(InkPixels(img, QRect(85, 8, 10, 5)), 0);
    s.hidden = true;
    QPainter q(&img);
    EXPECT_EQ(s.LiveDraw(q, {}, nullptr), 0);
}

// A clock the brush reads: advanced by the test.
std::int64_t gNow = 0;
// Node_Brush::clock is shared by all brushes and takes a plain function, so the time lives in a
// global and a test that depends on it installs this first.
std::int64_t TestClock()
{
    return gNow;
}

// The width chosen for the brush, and the limits its changing width must keep to.
struct BrushCase {
    int width;
    int lo;
    int hi;
};

TEST(PenStroke, BrushWidthStaysInItsBand)
{
    Node_Brush::clock = &TestClock;
    for (BrushCase c : {BrushCase{2, 1, 5}, BrushCase{12, 7, 17}, BrushCase{16, 8, 24}, BrushCase{25, 15, 35}}) {
        Node_Brush b;
        b.width = c.width;
        gNow = 1000;
        b.MouseStart(0, 0);
        // The limits are worked out at the press from the chosen width, since width itself changes
        // with every stroke.
        EXPECT_EQ(b.minWidth, c.lo);
        EXPECT_EQ(b.maxWidth, c.hi);
        // Speeding up, then slowing down, then no time at all.
        int x = 0;
        for (int i = 1; i < 200; ++i) {
            // The steps grow to 79 pixels, fall to 2, and end at 40 while the clock stands still,
            // where distance over time has no finite value.
            x += i < 80 ? i : (i < 160 ? 2 : 40);
            gNow += i < 160 ? 10 : 0;
            b.MouseMove(x, 0);
            EXPECT_GE(b.width, c.lo);
            EXPECT_LE(b.width, c.hi);
            EXPECT_FALSE(std::isnan(b.lastSpeed));
        }
        for (const PenPoint& p : b.points) {
            EXPECT_GE(p.width, c.lo);
            EXPECT_LE(p.width, c.hi);
        }
    }
}

// The speeds are 20 / 100 = 0.2, then 40 / 10 = 4, then 20 / 200 = 0.1. The first has no earlier
// speed to compare with, and each later change moves the width by one.
TEST(PenStroke, BrushGetsThinnerFasterAndKeepsWidthAtSteadySpeedStart)
{
    Node_Brush::clock = &TestClock;
    Node_Brush b;
    b.width = 12;
    gNow = 0;
    b.MouseStart(0, 0);
    // First sample only stores the speed.
    gNow = 100;
    b.MouseMove(20, 0);
    EXPECT_EQ(b.width, 12);
    EXPECT_GT(b.lastSpeed, 0);
    // Faster: thinner.
    gNow = 110;
    b.MouseMove(60, 0);
    EXPECT_EQ(b.width, 11);
    // Much slower: wider.
    gNow = 310;
    b.MouseMove(80, 0);
    EXPECT_EQ(b.width, 12);
}

// A bitwise AND keeps black at 0 and turns white into the pen's colour, so text under the
// highlighter stays readable.
TEST(PenStroke, HighlighterAndsWithThePicture)
{
    TestApp();
    QImage img = White();
    {
        QPainter p(&img);
        p.fillRect(0, 0, 100, 200, Qt::black);
    }
    auto s = Stroke<Node_Flour>({{20, 100}, {180, 100}}, 10, RGB(255, 255, 0));
    {
        QPainter p(&img);
        s->Draw(p, {});
    }
    EXPECT_EQ(img.pixel(50, 100), qRgb(0, 0, 0)) << "black stays black";
    EXPECT_EQ(img.pixel(150, 100), qRgb(255, 255, 0)) << "white shows the pen colour";
    EXPECT_EQ(img.pixel(150, 150), qRgb(255, 255, 255));
}

TEST(PenStroke, DashedStrokeHasGaps)
{
    TestApp();
    QImage img = White(400, 50);
    auto s = Stroke<Node_Dash>({{10, 25}, {200, 25}, {390, 25}}, 3);
    {
        QPainter p(&img);
        s->Draw(p, {});
    }
    // Counts the changes from white to ink along the stroke's row. A solid line would give a
    // single run.
    int runs = 0;
    bool ink = false;
    for (int x = 10; x < 390; ++x) {
        const bool now = img.pixel(x, 25) != qRgb(255, 255, 255);
        if (now && !ink)
            ++runs;
        ink = now;
    }
    EXPECT_GT(runs, 5);
}

// Half the pen's width of 8 is added around the points: 10 - 4 = 6 and 100 + 4 = 104.
TEST(PenStroke, BoundsCoverThePoints)
{
    auto s = Stroke<Node_Brush>({{10, 10}, {100, 50}}, 8);
    const QRect b = s->Bounds();
    EXPECT_TRUE(b.contains(QPoint(6, 6)));
    EXPECT_TRUE(b.contains(QPoint(104, 54)));
}

} // namespace

namespace {

TEST(PenStroke, TapsOfEveryKindLeaveInk)
{
    TestApp();
    QImage img = White();
    {
        QPainter p(&img);
        Stroke<Node_Pencil>({{30, 30}}, 6)->Draw(p, {});
        Stroke<Node_Brush>({{80, 30}}, 6)->Draw(p, {});
        // Blue, because ANDed with the white page it gives blue, which still counts as ink.
        Stroke<Node_Flour>({{130, 30}}, 6, RGB(0, 0, 255))->Draw(p, {});
        Stroke<Node_Dash>({{180, 30}}, 6)->Draw(p, {});
    }
    for (int x : {30, 80, 130, 180})
        EXPECT_GT(InkPixels(img, QRect(x - 3, 27, 7, 7)), 4) << x;
}

} // namespace
