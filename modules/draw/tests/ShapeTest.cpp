/*
 * Presses, drags and releases drawing nodes as a mouse would, then judges them by hit tests,
 * geometry fields and counts of non-white pixels. Drag builds a finished shape, Render paints it
 * on a fresh white picture and Ink counts what was painted there. The tests of single shapes talk
 * to the nodes directly, while the PolygonTest fixture goes through a BoardCore, where presses,
 * tool changes, paging and undo act on the same page. TestApp() runs before a test paints or
 * drives the board.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BoardCore.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_Arrow.h"
#include "Node_Circle.h"
#include "Node_Polygon.h"
#include "DrawTestApp.h"

namespace {

// Ownership passes from the factory's pointer to the returned one through release(). The cast is
// unchecked, so style must be one for which CreateNode builds a NodeBase_Graph.
std::unique_ptr<NodeBase_Graph> Drag(int style, int width, QPoint a, QPoint b)
{
    std::unique_ptr<NodeBase_Graph> n(
        static_cast<NodeBase_Graph*>(CreateNode(RGB(0, 0, 0), {}, style, width).release()));
    n->MouseStart(a.x(), a.y());
    // The stop halfway gives the node an intermediate shape, so anything left over from it would
    // show up in the final one.
    n->MouseMove((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    n->MouseMove(b.x(), b.y());
    n->MouseEnd(b.x(), b.y());
    return n;
}

int Ink(const QImage& img, QRect area)
{
    int n = 0;
    // Clipping lets callers pass an area that reaches past the picture. With no overlap the
    // rectangle becomes empty, the loops do not run and the count is 0.
    area &= img.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// The format has no transparency, so an untouched pixel equals qRgb(255, 255, 255) exactly, which
// is what Ink compares with.
QImage Render(NodeBase& n, QSize size = QSize(400, 400))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    n.Draw(p, {});
    return img;
}

// One drag from a to b, with a point that must grab the shape and one that must not. The two
// points are chosen to pin the region's edge or its hollow inside.
struct HitCase {
    const char* what;
    int style;
    int width;
    QPoint a, b;
    QPoint hit, miss;
};

// The first line passes (200, 105) at its middle, so y 95 is 10 away and hits, while y 85 is 20
// away and misses. The leftward ellipse has its left edge at x 100: 4 pixels inside still hits and
// 12 does not, whereas the rightward one accepts 12.
const HitCase kHits[] = {
    {"line, 10 above its middle", kLine, 5, {100, 100}, {300, 110}, {200, 95}, {200, 85}},
    {"dashed line", kDashLine, 5, {100, 100}, {300, 110}, {200, 115}, {200, 125}},
    {"rectangle outline, not its middle", kRect, 3, {100, 100}, {300, 250}, {300, 180}, {200, 180}},
    {"leftward ellipse, band of 15", kEllipse, 3, {300, 100}, {100, 300}, {104, 200}, {112, 200}},
    {"rightward ellipse, band of 30", kEllipse, 3, {100, 100}, {300, 300}, {112, 200}, {200, 200}},
    {"arrow head", kArrow, 3, {0, 100}, {100, 100}, {62, 120}, {62, 130}},
};

TEST(Shapes, HitRegionsFollowTheDrawingThroughOffsetAndUndo)
{
    TestApp();
    for (const HitCase& c : kHits) {
        auto n = Drag(c.style, c.width, c.a, c.b);
        EXPECT_EQ(n->HitTest(c.hit.x(), c.hit.y()), kHitMove) << c.what;
        EXPECT_EQ(n->HitTest(c.miss.x(), c.miss.y()), kHitNone) << c.what;

        // A pan of the page moves drawing and region together.
        const QPoint d(500, 300);
        // The shift is taken back below, so the later checks can use the table's coordinates
        // again.
        n->Offset(d.x(), d.y(), true);
        EXPECT_EQ(n->HitTest(c.hit.x() + d.x(), c.hit.y() + d.y()), kHitMove) << c.what << " after a pan";
        EXPECT_EQ(n->HitTest(c.hit.x(), c.hit.y()), kHitNone) << c.what << " after a pan";
        n->Offset(-d.x(), -d.y(), true);

        // A move with the select tool, then its undo.
        const QPoint grip = c.hit;
        // Stops the test if the grip is not on the shape, because the drag that follows is only a
        // move when it starts there.
        ASSERT_EQ(n->HitTest(grip.x(), grip.y()), kHitMove) << c.what;
        n->MouseStart(grip.x(), grip.y());
        n->MouseMove(grip.x() + 40, grip.y() + 30);
        // The release is further out than the last move, so the shape must end up displaced by the
        // full (80, 60), not by (40, 30).
        n->MouseEnd(grip.x() + 80, grip.y() + 60);
        EXPECT_EQ(n->HitTest(c.hit.x() + 80, c.hit.y() + 60), kHitMove) << c.what << " moved";
        n->Undo();
        EXPECT_EQ(n->HitTest(c.hit.x(), c.hit.y()), kHitMove) << c.what << " after undo";
        EXPECT_EQ(n->HitTest(c.miss.x(), c.miss.y()), kHitNone) << c.what << " after undo";
        // The first undo took back the move; this one takes back the drag that created the shape,
        // which leaves it hidden and impossible to hit.
        n->Undo();
        EXPECT_EQ(n->HitTest(c.hit.x(), c.hit.y()), kHitNone) << c.what << " undone: hidden";
    }
}

// With width 3 the head reaches 40 pixels back from the tip and 8 to each side: a tip at (100, 0)
// gives corners (60, 8) and (60, -8).
TEST(Shapes, ArrowHeadPointsAndATapDrawsADotWithoutHead)
{
    TestApp();
    auto a = Drag(kArrow, 3, {0, 0}, {100, 0});
    auto* arrow = static_cast<Node_Arrow*>(a.get());
    EXPECT_EQ(arrow->tip, QPoint(100, 0));
    EXPECT_EQ(arrow->head1, QPoint(60, 8));
    EXPECT_EQ(arrow->head2, QPoint(60, -8));

    // head1 stays on the right-hand side of the direction of travel: below an arrow to the right,
    // above one to the left. The leftward and upward cases expect 39 instead of 40 along the
    // shaft.
    struct Dir {
        QPoint a, b, head1;
    };
    // Every direction: the head sits behind the tip, towards the start.
    for (Dir d : {Dir{{100, 0}, {0, 0}, {39, -8}}, Dir{{0, 0}, {0, 100}, {-8, 60}}, Dir{{0, 100}, {0, 0}, {8, 39}}}) {
        auto n = Drag(kArrow, 3, d.a, d.b);
        EXPECT_EQ(static_cast<Node_Arrow*>(n.get())->head1, d.head1) << d.a.x() << "," << d.a.y();
    }

    // Start and end coincide, so there is no direction to point a head in. The square of 9 around
    // the point matches the pen's width.
    auto tap = Drag(kArrow, 9, {200, 200}, {200, 200});
    EXPECT_FALSE(static_cast<Node_Arrow*>(tap.get())->hasHead);
    const QImage img = Render(*tap);
    EXPECT_GT(Ink(img, QRect(196, 196, 9, 9)), 20) << "a dot";
    EXPECT_EQ(Ink(img, QRect(0, 0, 400, 400)), Ink(img, QRect(190, 190, 21, 21))) << "and nothing else";
}

TEST(Shapes, ArcRunsClockwiseOnTheScreenAndNoSweepDrawsNothing)
{
    TestApp();
    Node_Circle arc;
    arc.width = 3;
    arc.x1 = 200;
    arc.y1 = 200;
    arc.radius = 100;
    arc.arcStart = 0;
    arc.arcSweep = 90;
    // The fields are filled by hand instead of by a drag, so the geometry has to be updated before
    // the arc is drawn or hit.
    arc.UpdateGeometry();
    QImage img = Render(arc);
    EXPECT_GT(Ink(img, QRect(195, 295, 10, 10)), 0) << "from three o'clock down to six";
    EXPECT_EQ(Ink(img, QRect(195, 95, 10, 10)), 0) << "not up to twelve";
    EXPECT_GT(Ink(img, QRect(198, 198, 5, 5)), 0) << "the centre dot";
    // Twelve o'clock was just shown to carry no ink, yet it can still be grabbed.
    EXPECT_EQ(arc.HitTest(200, 100), kHitMove) << "the ring region is the whole circle";

    arc.arcSweep = 0;
    img = Render(arc);
    // Covers the centre dot too: without a sweep not even that is painted.
    EXPECT_EQ(Ink(img, img.rect()), 0);
}

// Both shapes touch the middles of the box's sides, but only the rectangle reaches its corner,
// which is what tells them apart here.
TEST(Shapes, RectangleAndEllipseOutlineTheirDraggedBox)
{
    TestApp();
    const struct {
        int style;
        bool corner; // ink at the box's corner
    } cases[] = {{kRect, true}, {kEllipse, false}};
    for (const auto& c : cases) {
        // Dragged up and to the left: the same box.
        for (auto [a, b] :
             {std::pair{QPoint(100, 100), QPoint(300, 250)}, std::pair{QPoint(300, 250), QPoint(100, 100)}}) {
            auto n = Drag(c.style, 3, a, b);
            const QImage img = Render(*n);
            SCOPED_TRACE(c.style);
            EXPECT_GT(Ink(img, QRect(97, 172, 7, 7)), 0) << "the left edge's middle";
            EXPECT_GT(Ink(img, QRect(197, 247, 7, 7)), 0) << "the bottom edge's middle";
            EXPECT_EQ(Ink(img, QRect(97, 97, 5, 5)) > 0, c.corner);
            EXPECT_EQ(Ink(img, QRect(150, 140, 100, 70)), 0) << "no fill";
        }
    }
}

TEST(Shapes, ZeroSizeDragsInEveryDirectionDrawSafely)
{
    TestApp();
    for (int style : {int(kLine), int(kDashLine), int(kEllipse), int(kRect), int(kArrow)}) {
        // No movement, straight down, straight right, diagonally to the origin, and up past the
        // picture's top edge.
        for (QPoint b : {QPoint(100, 100), QPoint(100, 300), QPoint(300, 100), QPoint(0, 0), QPoint(100, -50)}) {
            auto n = Drag(style, 5, {100, 100}, b);
            const QImage img = Render(*n);
            EXPECT_GT(Ink(img, img.rect()), 0) << "style " << style;
            // Moves the shape far outside the picture, still within the range of int. The second
            // rendering has no expectation on its pixels; it only has to finish.
            n->Offset(1 << 28, 1 << 28, true);
            Render(*n);
        }
    }
}

// Each test gets its own board with a fresh page, pen width 4 and the polygon tool chosen.
class PolygonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        core.SetWidth(4);
        core.BoardFunc(kAppendPage);
        core.SetType(kPolygon);
    }
    // The move after the release mimics the pointer drifting on with the button up. It must not
    // add a vertex, so three clicks give three points.
    void Click(int x, int y)
    {
        core.OnLButtonDown(x, y);
        core.OnLButtonUp(x, y);
        core.OnMouseMove(x + 3, y + 3);
    }
    BoardCore core;
};

// Closing depends on both the number of presses and the distance to the first vertex, so each
// condition is tested while the other one holds or fails by a little.
TEST_F(PolygonTest, ClosesFromTheFourthPressWithinFiftyPixels)
{
    // Near the first vertex, but only the third press: a vertex.
    Click(100, 100);
    Click(120, 100);
    Click(110, 110);
    ASSERT_NE(core.Current(), nullptr);
    EXPECT_EQ(static_cast<Node_Polygon*>(core.Current())->points.size(), 3u);
    // Changing the tool drops the open polygon, so the next press begins with no vertices.
    core.SetType(kPencil);
    core.SetType(kPolygon);

    Click(100, 100);
    Click(300, 100);
    EXPECT_TRUE(core.Capturing()) << "the board keeps the polygon between presses";
    Click(300, 300);
    Click(100, 151); // 51 pixels away: a vertex
    ASSERT_NE(core.Current(), nullptr);
    EXPECT_EQ(static_cast<Node_Polygon*>(core.Current())->points.size(), 4u);
    // The open polygon is not yet among the page's nodes; the count rises to 2 only with the
    // closing press.
    EXPECT_EQ(core.CurPage()->nodes.size(), 1u);
    // The offset from the first vertex is (30, 40), and 30² + 40² = 50². The pressed point itself
    // is not stored: a copy of the first vertex becomes the fifth point.
    core.OnLButtonDown(130, 140); // exactly 50 away: closes
    EXPECT_EQ(core.Current(), nullptr);
    EXPECT_FALSE(core.Capturing());
    ASSERT_EQ(core.CurPage()->nodes.size(), 2u);
    auto* poly = static_cast<Node_Polygon*>(core.CurPage()->nodes[1].get());
    ASSERT_EQ(poly->points.size(), 5u);
    EXPECT_EQ(QPoint(poly->points.back().x, poly->points.back().y), QPoint(100, 100)) << "closed on the first";
    EXPECT_EQ(core.CurPage()->undoOps.size(), 1u);
    core.OnLButtonUp(130, 140);
    EXPECT_EQ(core.CurPage()->undoOps.size(), 1u) << "the release after closing does nothing";

    // It is grabbed inside, moved, and the undo puts it back.
    core.SetType(kSelect);
    core.OnLButtonDown(250, 150);
    ASSERT_EQ(core.Current(), poly);
    core.OnMouseMove(270, 150);
    core.OnLButtonUp(300, 150);
    EXPECT_EQ(poly->points[1].x, 350);
    // The right side now stands at x 350, so 340 is inside; before the move it was 40 pixels
    // outside.
    EXPECT_EQ(poly->HitTest(340, 105), kHitMove);
    struct Visible : BoardHost {
        bool IsBoardVisible() const override { return true; }
    } host;
    core.SetHost(&host);
    core.BoardFunc(kUndo);
    EXPECT_EQ(poly->points[1].x, 300);
    EXPECT_EQ(poly->HitTest(340, 105), kHitNone);
    core.BoardFunc(kRedo);
    EXPECT_EQ(poly->points[1].x, 350) << "the move done again";
    core.BoardFunc(kUndo);
    EXPECT_EQ(poly->points[1].x, 300);
    // This undo reaches the drawing of the polygon. The node is hidden and not destroyed, which is
    // why poly can still be read.
    core.BoardFunc(kUndo);
    EXPECT_TRUE(poly->hidden);
    // The board outlives this local host, so the pointer must be cleared before host goes out of
    // scope.
    core.SetHost(nullptr);
}

// Whatever interrupts the drawing must release the capture, clear the current node and leave the
// page's node count as it was.
TEST_F(PolygonTest, AnUnfinishedPolygonIsDroppedByEveryInterruption)
{
    const std::vector<std::pair<std::string, std::function<void()>>> interruptions = {
        {"style change", [&] { core.SetType(kPencil); }},
        {"hide or toolbar click", [&] { core.DropSelection(); }},
        {"page change", [&] { core.BoardFunc(kNextPage); }},
        {"list change", [&] { core.SelectPageList(0); }},
    };
    for (const auto& [what, interrupt] : interruptions) {
        // Every round starts from the same list, since an interruption may have left another one
        // selected. The node count is only comparable on the same page.
        core.SelectPageList(1);
        core.SetType(kPolygon);
        const size_t before = core.CurPage()->nodes.size();
        Click(100, 100);
        Click(200, 100);
        Click(200, 200);
        interrupt();
        EXPECT_FALSE(core.Capturing()) << what;
        EXPECT_EQ(core.Current(), nullptr) << what;
        core.SelectPageList(1);
        EXPECT_EQ(core.CurPage()->nodes.size(), before) << what;
        core.SetType(kPolygon);
        Click(50, 50);
        EXPECT_NE(core.Current(), nullptr) << what << ": the next press starts a new one";
        // Drops the one-vertex polygon just begun, so the next round starts clean.
        core.SetType(kSelect);
    }
}

} // namespace
