/*
 * Drives single nodes without a page or a canvas, through mouse calls, undo and redo, and checks
 * coordinates, hit region and undo list separately. Box nodes come from MakeBox already created by
 * one gesture, so their undo list starts with a creation record, while directly built nodes start
 * with an empty one. HitTest answers from a stored region, not from the coordinates, which is why
 * the two can disagree until the region is rebuilt.
 */
#include <gtest/gtest.h>

#include "NodeBase.h"
#include "TestNodes.h"

namespace {

TEST(NodeBase, CreationRecordsAndUndoHidesRedoShows)
{
    // Declared before the node, which is given its address, so that it is destroyed after the
    // node.
    Selection selection;
    std::unique_ptr<BoxNode> n(MakeBox(10, 20, 110, 80, &selection));
    EXPECT_EQ(n->state, 0);
    EXPECT_FALSE(n->pressed);
    ASSERT_EQ(n->undoOps.size(), 1u);
    EXPECT_EQ(n->undoOps[0].kind, 0);
    EXPECT_EQ(selection.Node(), n.get()) << "the node its mouse operation ran on";
    EXPECT_TRUE(n->Selected());
    n->Undo();
    EXPECT_TRUE(n->hidden);
    EXPECT_EQ(n->HitTest(50, 50), 0);
    n->Redo();
    EXPECT_FALSE(n->hidden);
    EXPECT_EQ(n->HitTest(50, 50), 1);
    n->Deselect();
    EXPECT_EQ(selection.Node(), nullptr);
    EXPECT_FALSE(n->Selected());
}

TEST(NodeBase, MoveRecordOnlyWhenMovedAndUndoRedoReturnIt)
{
    std::unique_ptr<BoxNode> n(MakeBox(0, 0, 100, 100));
    ASSERT_EQ(n->HitTest(50, 50), 1);
    n->MouseStart(50, 50);
    n->MouseEnd(50, 50);
    EXPECT_EQ(n->undoOps.size(), 1u) << "a click records no move";

    ASSERT_EQ(n->HitTest(50, 50), 1);
    n->MouseStart(50, 50);
    n->MouseMove(60, 45);
    n->MouseMove(80, 70);
    n->MouseEnd(80, 70);
    ASSERT_EQ(n->undoOps.size(), 2u);
    EXPECT_EQ(n->undoOps.back().kind, 1);
    // The drag from (50,50) to (80,70) shifts the box by (30,20); the detour over (60,45) must
    // leave no trace.
    EXPECT_EQ(QRect(QPoint(n->x1, n->y1), QPoint(n->x2, n->y2)), QRect(QPoint(30, 20), QPoint(130, 120)));
    EXPECT_EQ(n->HitTest(125, 115), 1);

    n->Undo();
    EXPECT_EQ(n->x1, 0);
    EXPECT_EQ(n->y2, 100);
    EXPECT_EQ(n->HitTest(125, 115), 0) << "the region follows the undo";
    n->Redo();
    EXPECT_EQ(n->x1, 30);
    EXPECT_EQ(n->y2, 120);
}

TEST(NodeBase, DeleteOnceAndUndoShows)
{
    NodeBase n;
    n.Delete();
    // The node is already hidden, so a second delete must add no record, or one undo would not
    // match one delete.
    n.Delete();
    EXPECT_TRUE(n.hidden);
    ASSERT_EQ(n.undoOps.size(), 1u);
    n.Undo();
    EXPECT_FALSE(n.hidden);
    n.Redo();
    EXPECT_TRUE(n.hidden);
    NodeBase empty;
    empty.Undo();
    empty.Redo();
    EXPECT_FALSE(empty.hidden);
}

TEST(NodeBase, OffsetMovesPointsAndRebuildsRegionOnlyWhenAsked)
{
    std::unique_ptr<BoxNode> n(MakeBox(0, 0, 20, 20));
    // With false only the coordinates move. The later offset by zero with true moves nothing but
    // rebuilds the region from them.
    n->Offset(100, 100, false);
    EXPECT_EQ(n->x1, 100);
    EXPECT_EQ(n->HitTest(10, 10), 1) << "region unchanged";
    EXPECT_EQ(n->HitTest(110, 110), 0);
    n->Offset(0, 0, true);
    EXPECT_EQ(n->HitTest(110, 110), 1);
    EXPECT_EQ(n->HitTest(10, 10), 0);
}

TEST(NodeBase, RotationRecordRestoresAngle)
{
    NodeBase_Graph n;
    n.angle = 30;
    // A record of kind 4 holds the angle before and after the turn: undo takes 10, redo takes 30.
    n.undoOps.emplace_back(4, std::vector<int>{10}, std::vector<int>{30});
    n.Undo();
    EXPECT_EQ(n.angle, 10);
    n.Redo();
    EXPECT_EQ(n.angle, 30);
}

TEST(NodeBase, NoRegionNeverHits)
{
    NodeBase_Graph n;
    EXPECT_EQ(n.HitTest(0, 0), 0);
}

struct LineCase {
    int width;
    int half;
};

TEST(NodeBase, LineRegionHalfWidthIsClamped)
{
    for (LineCase c : {LineCase{1, 14}, LineCase{10, 20}, LineCase{35, 40}}) {
        NodeBase_Graph n;
        n.LineRegion(100, 100, 300, 100, c.width);
        ASSERT_TRUE(n.region);
        // Probes stay 2 pixels off the expected edge, so rounding there cannot decide the result:
        // for width 10 they lie 18 and 22 pixels from the line.
        EXPECT_TRUE(n.region->contains(QPoint(200, 100 + c.half - 2))) << c.width;
        EXPECT_FALSE(n.region->contains(QPoint(200, 100 + c.half + 2))) << c.width;
        n.LineRegion(100, 100, 100, 300, c.width);
        EXPECT_TRUE(n.region->contains(QPoint(100 - c.half + 2, 200))) << c.width;
        EXPECT_FALSE(n.region->contains(QPoint(100 - c.half - 2, 200))) << c.width;
    }
}

TEST(NodeBase, RingRegionBandWidth)
{
    NodeBase_Graph n;
    // 200 x 40: band 15, from 7 outside to 8 inside the box.
    n.RingRegion(0, 0, 200, 40);
    EXPECT_TRUE(n.region->contains(QPoint(100, -5)));
    EXPECT_TRUE(n.region->contains(QPoint(100, 5)));
    EXPECT_FALSE(n.region->contains(QPoint(100, 11)));
    EXPECT_FALSE(n.region->contains(QPoint(100, 20)));
    // 400 x 400: band 30, from 15 outside to 15 inside.
    n.RingRegion(0, 0, 400, 400);
    EXPECT_TRUE(n.region->contains(QPoint(200, -12)));
    EXPECT_TRUE(n.region->contains(QPoint(200, 12)));
    EXPECT_FALSE(n.region->contains(QPoint(200, 18)));
    EXPECT_FALSE(n.region->contains(QPoint(200, 200)));
}

TEST(NodeBase, RectAndEllipseRegionsNormalise)
{
    NodeBase_Graph n;
    n.RectRegion(50, 60, 10, 20);
    EXPECT_TRUE(n.region->contains(QPoint(11, 21)));
    EXPECT_TRUE(n.region->contains(QPoint(48, 58)));
    EXPECT_FALSE(n.region->contains(QPoint(52, 40)));
    n.EllipseRegion(100, 100, 0, 0);
    EXPECT_TRUE(n.region->contains(QPoint(50, 50)));
    // Inside the bounding box but outside the ellipse, so a plain rectangle would fail here.
    EXPECT_FALSE(n.region->contains(QPoint(3, 3)));
    const QPoint tri[] = {{0, 0}, {100, 0}, {0, 100}};
    n.PolygonRegion(tri, 3);
    EXPECT_TRUE(n.region->contains(QPoint(10, 10)));
    // 80 + 80 is beyond the slanted side, where x + y = 100.
    EXPECT_FALSE(n.region->contains(QPoint(80, 80)));
}

} // namespace
