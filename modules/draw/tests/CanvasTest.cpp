/*
 * Draws strokes through a BoardCore and checks, pixel by pixel, what BoardCanvas paints from them.
 * The core turns presses, moves and releases into nodes on its current page. Erase and Apply
 * render that page into Page() and Frame(), while ComposeCurrent puts a stroke still being drawn
 * onto the frame alone. So a test changes the core first, then calls the canvas, and reads the
 * pictures last. The screen size is a setting outside both objects and has to agree with the size
 * given to the canvas.
 */
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "BoardCanvas.h"
#include "BoardCore.h"
#include "BoardGlobals.h"
#include "BoardTestUtil.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_Background.h"
#include "DrawTestApp.h"
#include "TestNodes.h"

namespace {

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        SetBoardScreenSize(QSize(400, 300));
        canvas.Resize(QSize(400, 300));
        core.SetWidth(4);
        core.SetType(kBrush);
        // From here the page holds one node, its background, so the first stroke a test draws is
        // nodes[1].
        core.BoardFunc(5);
    }
    // One whole horizontal stroke from x 50 to 250. The release makes it a node of the page. With
    // width 4, Line(50) inks the rows around 50, which the areas starting at (140, 48) look at.
    void Line(int y)
    {
        core.OnLButtonDown(50, y);
        core.OnMouseMove(150, y);
        core.OnLButtonUp(250, y);
    }
    BoardCanvas canvas;
    BoardCore core;
};

// An appended node can be painted over what is already there, but painting more cannot take a
// hidden one away. The second Erase has to notice the changed flag and build the page again from
// its nodes.
TEST_F(CanvasTest, NewestNodeOnlyAfterAnAppendThenFullRedraw)
{
    Line(50);
    canvas.Erase(core);
    EXPECT_TRUE(Ink(canvas.Page(), QRect(140, 48, 20, 5)));
    EXPECT_TRUE(Ink(canvas.Frame(), QRect(140, 48, 20, 5)));
    core.CurPage()->nodes[1]->hidden = true;
    canvas.Erase(core);
    EXPECT_FALSE(Ink(canvas.Page(), QRect(140, 48, 20, 5)));
}

TEST_F(CanvasTest, WipeMarkerHidesWhatCameBefore)
{
    Line(50);
    BoardPage* page = core.CurPage();
    // The page owns the wipe once it is appended; the raw pointer is kept to hide it later. The
    // order becomes background, stroke at 50, wipe, stroke at 150.
    NodeBase* wipe = CreateNode(0, {}, kWipe, 1).release();
    page->nodes.emplace_back(wipe);
    Line(150);
    canvas.Erase(core);
    EXPECT_FALSE(Ink(canvas.Page(), QRect(140, 48, 20, 5)));
    EXPECT_TRUE(Ink(canvas.Page(), QRect(140, 148, 20, 5)));
    wipe->hidden = true;
    canvas.Erase(core);
    EXPECT_TRUE(Ink(canvas.Page(), QRect(140, 48, 20, 5)));
}

TEST_F(CanvasTest, LivePencilPaintsOnlyItsNewSegment)
{
    canvas.Erase(core);
    core.SetType(kPencil);
    core.OnLButtonDown(20, 200);
    QRect all;
    for (int x = 30; x <= 120; x += 10) {
        core.OnMouseMove(x, 200);
        const QRect dirty = canvas.ComposeCurrent(core.Current());
        // The stroke ends up 100 pixels long, from 20 to 120, so a bound of 60 fails if a move
        // repaints all of it instead of the new piece.
        EXPECT_LT(dirty.width(), 60);
        all |= dirty;
    }
    EXPECT_TRUE(Ink(canvas.Frame(), QRect(60, 198, 10, 5)));
    EXPECT_FALSE(Ink(canvas.Page(), QRect(0, 0, 400, 300))) << "the page waits for the release";
    EXPECT_TRUE(all.contains(QPoint(100, 200)));
}

TEST_F(CanvasTest, OtherStrokesComposeOverThePageAndLeaveNoTrace)
{
    canvas.Erase(core);
    core.OnLButtonDown(20, 100);
    core.OnMouseMove(200, 100);
    QRect dirty = canvas.ComposeCurrent(core.Current());
    EXPECT_TRUE(dirty.contains(QPoint(100, 100)));
    EXPECT_FALSE(dirty.contains(QPoint(100, 250)));
    EXPECT_TRUE(Ink(canvas.Frame(), QRect(100, 98, 5, 5)));
    // With no stroke current, the returned area is where the last one was, so the caller knows
    // what to refresh on screen.
    dirty = canvas.ComposeCurrent(nullptr);
    EXPECT_TRUE(dirty.contains(QPoint(100, 100)));
    EXPECT_FALSE(Ink(canvas.Frame(), QRect(0, 0, 400, 300)));
    core.OnLButtonUp(200, 100);
}

TEST_F(CanvasTest, ResizeFollowsTheScreen)
{
    canvas.Resize(QSize(300, 500));
    EXPECT_EQ(canvas.Size(), QSize(300, 500));
    SetBoardScreenSize(QSize(300, 500));
    canvas.Erase(core);
    EXPECT_EQ(canvas.Frame().size(), QSize(300, 500));
    // Row 499 lies below the old height of 300, so a white corner shows that the added part was
    // painted too.
    EXPECT_EQ(canvas.Frame().pixel(299, 499), qRgb(255, 255, 255));
}

} // namespace

namespace {

TEST_F(CanvasTest, BandedRedrawMatchesASingleThreadedOne)
{
    SetBoardScreenSize(QSize(400, 300));
    core.SetType(kPencil);
    // Sixty zigzag strokes spread over x 10 to 370 and y 5 to 295, so seams between bands have ink
    // across them.
    for (int i = 0; i < 60; ++i) {
        core.OnLButtonDown(10 + i * 6, 5);
        for (int y = 15; y < 300; y += 10)
            core.OnMouseMove(10 + i * 6 + (y / 10) % 7, y);
        core.OnLButtonUp(10 + i * 6, 295);
    }
    canvas.Erase(core);

    // The reference is drawn by one painter, node by node in page order. It is not filled
    // beforehand and relies on the background node coming first.
    QImage serial(400, 300, QImage::Format_RGB32);
    {
        QPainter p(&serial);
        for (auto& n : core.CurPage()->nodes)
            n->Draw(p, canvas.Context());
    }
    int ink = 0, differ = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            const QRgb a = canvas.Page().pixel(x, y), b = serial.pixel(x, y);
            ink += b != qRgb(255, 255, 255);
            differ += std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qBlue(a) - qBlue(b)) > 8;
        }
    }
    // Two blank pages would match, so enough ink is required first. The limit then grows with the
    // ink: 5001 inked pixels give 5001 / 1000 + 1 = 6, so up to 5 may differ.
    EXPECT_GT(ink, 5000);
    EXPECT_LT(differ, ink / 1000 + 1);
}

} // namespace

namespace {

// A page of one colour or one picture, with a patch of background over a
// stroke; the patch must show the background of the page it lies on.
TEST_F(CanvasTest, PagesAndListsRepaintWithTheirOwnBackground)
{
    QTemporaryDir dir;
    QImage green(200, 150, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString picture = dir.filePath("desk.png");
    ASSERT_TRUE(green.save(picture));

    // The patch covers the middle of a stroke from x 50 to 250, so (150, 100) lies on the patch
    // and (60, 100) on bare stroke.
    auto patchOver = [&](BoardPage* page) {
        Line(100);
        page->nodes.emplace_back(MakePatch(100, 80, 200, 120));
    };
    BoardPage* annotation = core.CurPage();
    annotation->BackgroundNode()->SetString(picture);
    patchOver(annotation);
    core.BoardFunc(kAppendPage);
    BoardPage* red = core.CurPage();
    red->BackgroundNode()->SetColor(RGB(255, 0, 0));
    patchOver(red);
    core.SelectPageList(0);
    core.BoardFunc(kAppendPage);
    core.CurPage()->BackgroundNode()->SetColor(RGB(0, 0, 255));
    patchOver(core.CurPage());

    struct Step {
        std::function<void()> change;
        QRgb patch;
    };
    // List 1 holds the green and red pages, and the blue one is in list 0. Returning to list 1
    // finds the page it was left on, red. The last step changes list and page before a single
    // repaint.
    const Step steps[] = {
        {[] {}, qRgb(0, 0, 255)},
        {[&] { core.SelectPageList(1); }, qRgb(255, 0, 0)},
        {[&] { core.BoardFunc(kPreviousPage); }, qRgb(0, 255, 0)},
        {[&] { core.BoardFunc(kNextPage); }, qRgb(255, 0, 0)},
        {[&] { core.SelectPageList(0); }, qRgb(0, 0, 255)},
        {[&] {
             core.SelectPageList(1);
             core.BoardFunc(kPreviousPage);
         },
         qRgb(0, 255, 0)},
    };
    int i = 0;
    for (const Step& s : steps) {
        s.change();
        canvas.Erase(core);
        EXPECT_EQ(canvas.Frame().pixel(150, 100), s.patch) << "step " << i;
        EXPECT_NE(canvas.Frame().pixel(60, 100), s.patch) << "ink beside the patch, step " << i;
        ++i;
    }
    // A patch appended later is drawn alone, with the background of its page.
    core.CurPage()->nodes.emplace_back(MakePatch(300, 200, 350, 250));
    // The last step left the green page current. (320, 220) is outside the picture's own 200 by
    // 150 pixels, so the background has to reach past them.
    canvas.Apply(core, Repaint::Of(Repaint::Newest));
    EXPECT_EQ(canvas.Frame().pixel(320, 220), qRgb(0, 255, 0));
}

TEST_F(CanvasTest, AnAreaRepaintRedrawsThatAreaAndWhereThePageChangedOnly)
{
    Line(50);
    Line(150);
    canvas.Erase(core);
    core.CurPage()->nodes[2]->hidden = true;
    // The request names the top 40 rows, but the stroke at 150 was hidden since the last repaint.
    // Its area must join the result, or old ink would stay on the frame.
    const QRect dirty = canvas.Apply(core, Repaint::In(QRect(0, 0, 400, 40)));
    EXPECT_TRUE(dirty.contains(QRect(0, 0, 400, 40)));
    EXPECT_TRUE(dirty.contains(QRect(140, 148, 20, 5))) << "the hidden stroke's area";
    EXPECT_FALSE(dirty.intersects(QRect(0, 200, 400, 100)));
    EXPECT_TRUE(Ink(canvas.Frame(), QRect(140, 48, 20, 5)));
    EXPECT_FALSE(Ink(canvas.Frame(), QRect(140, 148, 20, 5)));
}

} // namespace
