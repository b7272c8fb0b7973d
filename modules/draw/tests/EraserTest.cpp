/*
 * Draws strokes, shapes and erasers by calling the core's mouse functions directly, then checks
 * the pixels the canvas composes, with no window involved. The core keeps the page's nodes, and
 * the canvas turns them into two images: the page with the finished nodes, and the frame with the
 * one being drawn on top. Most tests call Erase to redraw everything from the core before they
 * read the frame, since a change in the core doesn't reach the canvas by itself. The live test
 * instead goes through ComposeCurrent while dragging and Apply on release, as step by step drawing
 * needs.
 */
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "BoardCanvas.h"
#include "BoardCore.h"
#include "BoardGlobals.h"
#include "NodeType.h"
#include "Node_Background.h"
#include "Node_PointEraser.h"
#include "DrawTestApp.h"
#include "TestNodes.h"

namespace {

// Tells the core that the board is shown, without there being a window.
class Visible : public BoardHost {
public:
    bool IsBoardVisible() const override { return true; }
};

class EraserTest : public ::testing::Test {
protected:
    // The board's screen size and the canvas must be the same 400 x 300, so that mouse points and
    // pixels of the frame agree. The page has to be there before any test draws or adds nodes to
    // it.
    void SetUp() override
    {
        TestApp();
        SetBoardScreenSize(QSize(400, 300));
        canvas.Resize(QSize(400, 300));
        core.SetHost(&host);
        core.BoardFunc(kAppendPage);
    }
    void TearDown() override { core.SetHost(nullptr); }

    // Presses at the first point, moves through the others and releases at the last. The path must
    // hold at least one point; with just one, press and release fall on the same spot without a
    // move. Style and width stay set in the core afterwards.
    void Drag(int style, int width, std::initializer_list<QPoint> path)
    {
        core.SetType(style);
        core.SetWidth(width);
        auto it = path.begin();
        core.OnLButtonDown(it->x(), it->y());
        QPoint last = *it;
        for (++it; it != path.end(); ++it) {
            last = *it;
            core.OnMouseMove(last.x(), last.y());
        }
        core.OnLButtonUp(last.x(), last.y());
    }
    void HorizontalStroke(int y, int width = 6)
    {
        core.SetColor(RGB(0, 0, 0));
        Drag(kBrush, width, {{20, y}, {200, y}, {380, y}});
    }
    // Redraws the whole page on each call, so it also shows what an undo or a new background
    // changed. For many pixels of one state, call Erase once and read the frame.
    QRgb At(int x, int y)
    {
        canvas.Erase(core);
        return canvas.Frame().pixel(x, y);
    }
    static bool IsInk(QRgb c) { return qGray(c) < 60; }

    Visible host;
    BoardCanvas canvas;
    BoardCore core;
};

TEST_F(EraserTest, PointEraserLeavesSquaresOfBackgroundLaterInkCrossesUndoRestores)
{
    HorizontalStroke(100);
    Drag(kPointEraser, 10, {{200, 100}, {200, 100}});
    canvas.Erase(core);
    const QImage& f = canvas.Frame();
    // Width 10: the square from 190 to 209.
    EXPECT_EQ(f.pixel(190, 100), qRgb(255, 255, 255));
    EXPECT_EQ(f.pixel(209, 100), qRgb(255, 255, 255));
    EXPECT_TRUE(IsInk(f.pixel(188, 100)));
    EXPECT_TRUE(IsInk(f.pixel(211, 100)));

    // A later stroke crosses the gap unbroken.
    core.SetType(kBrush);
    Drag(kBrush, 4, {{200, 50}, {200, 150}});
    EXPECT_TRUE(IsInk(At(200, 100)));

    // The first undo takes back the crossing stroke, the second the eraser. The pixel at 195 is
    // clear of that stroke, which was only 4 wide around 200, so ink there can only be the
    // restored line.
    core.BoardFunc(kUndo);
    core.BoardFunc(kUndo);
    EXPECT_TRUE(IsInk(At(200, 100))) << "undoing the eraser shows the ink again";
    EXPECT_TRUE(IsInk(At(195, 100)));
}

TEST_F(EraserTest, ASingleSpotErasesExactlyItsSquareWithCrispEdges)
{
    core.CurPage()->nodes.emplace_back(MakeInk(0, 0, 399, 299));
    Drag(kPointEraser, 10, {{100, 100}});
    canvas.Erase(core);
    // With ink on the whole page, each pixel must be pure white or pure black. Anything counted in
    // other would be a blended edge.
    int white = 0, other = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const QRgb c = canvas.Frame().pixel(x, y);
            white += c == qRgb(255, 255, 255);
            other += c != qRgb(255, 255, 255) && c != qRgb(0, 0, 0);
        }
    EXPECT_EQ(white, 20 * 20);
    EXPECT_EQ(other, 0);
}

TEST_F(EraserTest, AQuickSwipeLeavesNoInkBetweenItsPoints)
{
    core.CurPage()->nodes.emplace_back(MakeInk(0, 0, 399, 299));
    // Points 60 pixels apart along a diagonal and a straight run.
    Drag(kPointEraser, 5, {{20, 20}, {80, 80}, {140, 140}, {200, 140}, {260, 140}});
    canvas.Erase(core);
    const QImage& f = canvas.Frame();
    // The points lie halfway between mouse positions, where only the joined path can erase. (230,
    // 138) is 2 off the path and still within the width of 5, while (80, 110) below is 30 pixels
    // from the diagonal.
    for (QPoint between : {QPoint(50, 50), QPoint(110, 110), QPoint(170, 140), QPoint(230, 138)})
        EXPECT_EQ(f.pixel(between), qRgb(255, 255, 255)) << between.x() << "," << between.y();
    EXPECT_EQ(f.pixel(80, 110), qRgb(0, 0, 0)) << "beside the path the ink stays";
}

TEST_F(EraserTest, ErasersShowThePicturesPixelsAndFollowABackgroundColourChange)
{
    QTemporaryDir dir;
    QImage picture(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 100));
    // The picture is as large as the board, so it isn't scaled, and its colours change from pixel
    // to pixel. An eraser that showed it shifted even by one pixel would fail the comparison.
    const QString path = dir.filePath("desk.png");
    ASSERT_TRUE(picture.save(path));
    core.CurPage()->BackgroundNode()->SetString(path);
    core.CurPage()->nodes.emplace_back(MakeInk(0, 0, 399, 299));
    Drag(kAreaEraser, 3, {{50, 50}, {120, 90}, {150, 100}});
    Drag(kPointEraser, 8, {{250, 200}, {300, 200}});
    canvas.Erase(core);
    // (149, 99) is the last pixel inside the area from (50, 50) to (150, 100), whose right and
    // bottom edges are left out. (242, 193) is near the corner of the point eraser's square: 250 -
    // 8 = 242.
    for (QPoint q : {QPoint(60, 60), QPoint(149, 99), QPoint(275, 200), QPoint(242, 193)})
        EXPECT_EQ(canvas.Frame().pixel(q), picture.pixel(q)) << q.x() << "," << q.y();
    EXPECT_EQ(canvas.Frame().pixel(150, 100), qRgb(0, 0, 0)) << "right and bottom edges stay";

    // The erasers show whatever the background is now, not a copy from when they were drawn, so
    // the new colour appears in the old erased places.
    core.CurPage()->BackgroundNode()->SetColor(RGB(0, 200, 0));
    EXPECT_EQ(At(60, 60), qRgb(0, 200, 0));
    EXPECT_EQ(At(275, 200), qRgb(0, 200, 0));
}

TEST_F(EraserTest, SelectUnderAnAreaEraserGrabsOnlyWhatWasDrawnAfterIt)
{
    BoxNode* before = MakeBox(100, 100, 200, 200);
    // The page takes ownership of the box; the plain pointer is kept only for comparing.
    core.CurPage()->nodes.emplace_back(before);
    Drag(kAreaEraser, 3, {{50, 50}, {250, 250}});
    core.SetType(kSelect);
    core.OnLButtonDown(150, 150);
    EXPECT_EQ(core.Current(), nullptr) << "the eraser covers the older shape";
    EXPECT_FALSE(core.Capturing());
    core.OnLButtonUp(150, 150);

    BoxNode* after = MakeBox(120, 120, 180, 180);
    core.CurPage()->nodes.emplace_back(after);
    core.OnLButtonDown(150, 150);
    EXPECT_EQ(core.Current(), after);
    core.OnLButtonUp(150, 150);
}

TEST_F(EraserTest, LiveErasingPaintsOnlyTheNewSegmentAndTheFootprint)
{
    core.CurPage()->nodes.emplace_back(MakeInk(0, 0, 399, 299));
    canvas.Erase(core);
    core.SetType(kPointEraser);
    core.SetWidth(8);
    core.OnLButtonDown(20, 150);
    canvas.ComposeCurrent(core.Current());
    QRect last;
    for (int x = 30; x <= 300; x += 10) {
        core.OnMouseMove(x, 150);
        last = canvas.ComposeCurrent(core.Current());
        // At width 8 the footprint is 16 pixels wide. With a step of 10, the old and the new one
        // together span about 26, so 40 leaves some room but would catch a repaint of the whole
        // path.
        EXPECT_LT(last.width(), 40) << "never the whole path";
    }
    EXPECT_TRUE(last.contains(QPoint(300, 150)));
    EXPECT_EQ(canvas.Frame().pixel(150, 150), qRgb(255, 255, 255)) << "erased on screen while dragging";
    // The footprint's corner is 8 left of and above the pointer: (292, 142) for the pointer at
    // (300, 150), and (282, 142) for the move before it.
    EXPECT_EQ(canvas.Frame().pixel(292, 142), qRgb(0, 0, 0)) << "the footprint outline under the pointer";
    EXPECT_EQ(canvas.Frame().pixel(282, 142), qRgb(255, 255, 255)) << "the previous footprint is gone";
    EXPECT_EQ(canvas.Page().pixel(150, 150), qRgb(0, 0, 0)) << "the page waits for the release";
    const Repaint r = core.OnLButtonUp(300, 150);
    EXPECT_EQ(r.kind, Repaint::Newest) << "only the eraser is drawn into the page";
    canvas.Apply(core, r);
    EXPECT_EQ(canvas.Page().pixel(150, 150), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.Frame().pixel(292, 142), qRgb(255, 255, 255)) << "no footprint once finished";
}

TEST_F(EraserTest, LongPathsAndCornersStaySafe)
{
    core.SetType(kPointEraser);
    core.SetWidth(100);
    core.OnLButtonDown(0, 0);
    // The path jumps from side to side 100000 times, so the cost of each move and of the final
    // drawing must stay bounded. After it come an area without any size in the last corner and one
    // reaching far beyond the page.
    for (int i = 0; i < 100000; ++i)
        core.OnMouseMove(i % 2 ? 399 : 0, i % 300);
    core.OnLButtonUp(399, 299);
    canvas.Erase(core);
    Drag(kAreaEraser, 3, {{399, 299}, {399, 299}});
    Drag(kAreaEraser, 3, {{-500, -500}, {1000, 900}});
    canvas.Erase(core);
    EXPECT_EQ(canvas.Frame().pixel(0, 0), qRgb(255, 255, 255));
}

} // namespace
