/*
 * Drives BoardCore through presses, moves, releases and numbered commands, and checks the page's
 * nodes, undo records, capture and repaint answers. FakeHost takes the window's place and counts
 * repaints, while the toolbar counts reported clicks. SetUp gives the board one page, which
 * already holds a node at index 0, so the first stroke lands at index 1 and a page with one stroke
 * has two nodes. Tests that put a box straight into the node list bypass the undo records. The
 * later tests plug in a logging tool and check the Repaint value that calls return.
 */
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardCore.h"
#include "BoardGlobals.h"
#include "BoardTestUtil.h"
#include "NodeBase_Pen.h"
#include "NodeType.h"
#include "SysMessages.h"
#include "DrawTestApp.h"
#include "TestNodes.h"

namespace {

// Tests set visible to imitate a hidden board; captured follows the board's calls, so it shows
// whether capture was really given back.
class FakeHost : public BoardHost {
public:
    void Capture() override { captured = true; }
    void ReleaseCapture() override { captured = false; }
    // The conditional yields the counter itself, so the increment lands on whichever one was
    // chosen.
    void Invalidate(const Repaint& r) override { (r.Erases() ? erases : composes)++; }
    bool IsBoardVisible() const override { return visible; }
    bool captured = false;
    bool visible = true;
    int erases = 0;
    int composes = 0;
};

class BoardCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        core.SetHost(&host);
        core.SetWidth(3);
        // Presses report their click to MainWindow, so it must point at this toolbar before a test
        // presses.
        MainWindow = toolbar.Hwnd();
        core.BoardFunc(5);
    }
    // The toolbar dies with the fixture, so the global must not go on naming its window.
    void TearDown() override { MainWindow = nullptr; }

    // With the default length there are six moves, at offsets 1, 6, 11, 16, 21 and 26, and then
    // the release at 30. A length of 0 makes no move at all, which is a tap.
    void Stroke(int x, int y, int len = 30)
    {
        core.OnLButtonDown(x, y);
        for (int i = 1; i <= len; i += 5)
            core.OnMouseMove(x + i, y + i / 2);
        core.OnLButtonUp(x + len, y + len / 2);
    }
    BoardPage& Page() { return *core.CurPage(); }
    // Starts at 1 to leave out the page's own first node, and skips the null slots that dragged
    // nodes leave behind.
    int Visible()
    {
        int n = 0;
        for (size_t i = 1; i < Page().nodes.size(); ++i)
            if (Page().nodes[i] && !Page().nodes[i]->hidden)
                ++n;
        return n;
    }

    // Declared before core and so destroyed after it: core holds a pointer to the host.
    FakeHost host;
    Toolbar toolbar;
    BoardCore core;
};

TEST_F(BoardCoreTest, PencilStrokeLandsOnThePage)
{
    core.OnLButtonDown(10, 10);
    EXPECT_TRUE(core.Capturing());
    EXPECT_TRUE(host.captured);
    ASSERT_NE(core.Current(), nullptr);
    core.OnMouseMove(20, 15);
    core.OnMouseMove(30, 20);
    // One for each move; the press added none.
    EXPECT_EQ(host.composes, 2);
    core.OnLButtonUp(40, 25);
    EXPECT_FALSE(core.Capturing());
    EXPECT_FALSE(host.captured);
    EXPECT_EQ(core.Current(), nullptr);
    ASSERT_EQ(Page().nodes.size(), 2u);
    auto* s = static_cast<NodeBase_Pen*>(Page().nodes[1].get());
    EXPECT_EQ(s->GetType(), kPencil);
    EXPECT_EQ(s->points.size(), 4u) << "press, two moves, release";
    ASSERT_EQ(Page().undoOps.size(), 1u);
    EXPECT_EQ(Page().undoOps[0].kind, kPageAppend);
    // The record names the new node by its index in the list.
    EXPECT_EQ(Page().undoOps[0].after, std::vector<int>{1});
    EXPECT_EQ(toolbar.clicks, 1);
    core.Undo();
    EXPECT_TRUE(s->hidden) << "one undo takes the stroke back";
    core.Redo();
    EXPECT_FALSE(s->hidden);
}

TEST_F(BoardCoreTest, EveryStrokeKindTakesTheBoardsSettings)
{
    for (int style : {int(kPencil), int(kBrush), int(kFlour), int(kDash)}) {
        core.SetType(style);
        core.SetColor(RGB(200, 10, 10));
        Stroke(50, 50);
        NodeBase* n = Page().nodes.back().get();
        EXPECT_EQ(n->GetType(), style);
        EXPECT_EQ(n->GetColor(), RGB(200, 10, 10));
    }
    // The page's own node and one stroke for each of the four styles.
    EXPECT_EQ(Page().nodes.size(), 5u);
}

// The ignored press reports no click either, and the stroke begun by the first press ends at the
// one release that counts.
TEST_F(BoardCoreTest, PressDuringCaptureIsIgnored)
{
    core.OnLButtonDown(10, 10);
    core.OnLButtonDown(50, 50);
    EXPECT_EQ(toolbar.clicks, 1);
    core.OnLButtonUp(60, 60);
    EXPECT_EQ(Page().nodes.size(), 2u);
    core.OnLButtonUp(60, 60);
    EXPECT_EQ(Page().undoOps.size(), 1u) << "a second release does nothing";
}

// A press and release on one spot still make a node, unlike a select click or a pan without
// movement.
TEST_F(BoardCoreTest, TapLeavesADotWithOneRecord)
{
    core.OnLButtonDown(10, 10);
    core.OnLButtonUp(10, 10);
    ASSERT_EQ(Page().nodes.size(), 2u);
    EXPECT_EQ(Page().undoOps.size(), 1u);
    host.visible = true;
    core.BoardFunc(0);
    EXPECT_TRUE(Page().nodes[1]->hidden);
}

TEST_F(BoardCoreTest, UndoRedoAndANewStrokeEmptiesRedo)
{
    Stroke(10, 10);
    Stroke(20, 20);
    Stroke(30, 30);
    // Two undos hide strokes 3 and 2. The redo brings back 2, the last one undone, and the new
    // stroke 4 then discards the redo for 3, leaving 1, 2 and 4 in view.
    core.BoardFunc(0);
    core.BoardFunc(0);
    EXPECT_EQ(Visible(), 1);
    EXPECT_FALSE(Page().nodes[1]->hidden);
    core.BoardFunc(1);
    EXPECT_EQ(Visible(), 2);
    EXPECT_FALSE(Page().nodes[2]->hidden);
    Stroke(40, 40);
    EXPECT_TRUE(Page().redoOps.empty());
    core.BoardFunc(1);
    EXPECT_EQ(Visible(), 3);
    EXPECT_TRUE(Page().nodes[3]->hidden);
}

TEST_F(BoardCoreTest, UndoOnlyWhileVisible)
{
    Stroke(10, 10);
    host.visible = false;
    // Ignored while hidden, not kept for later: the stroke goes only with the undo after the board
    // shows again.
    core.BoardFunc(0);
    EXPECT_EQ(Visible(), 1);
    host.visible = true;
    core.BoardFunc(0);
    EXPECT_EQ(Visible(), 0);
    // Codes outside the known range must change nothing.
    core.BoardFunc(9);
    core.BoardFunc(-1);
    EXPECT_EQ(Visible(), 0);
}

TEST_F(BoardCoreTest, TwoIndependentPageLists)
{
    // The page made in SetUp belongs to list 1, which is current from the start.
    Stroke(10, 10);
    BoardPage* annotation = core.CurPage();
    core.SelectPageList(0);
    EXPECT_EQ(core.CurPage(), nullptr) << "no whiteboard page yet";
    const int clicks = toolbar.clicks;
    core.OnLButtonDown(5, 5);
    core.OnLButtonUp(9, 9);
    EXPECT_EQ(toolbar.clicks, clicks + 1) << "a press without a page still reports the click";
    core.BoardFunc(5);
    BoardPage* white = core.CurPage();
    ASSERT_NE(white, annotation);
    Stroke(10, 10);
    Stroke(20, 20);
    core.BoardFunc(0);
    EXPECT_EQ(Visible(), 1);
    const int erases = host.erases;
    core.SelectPageList(0);
    EXPECT_EQ(host.erases, erases) << "selecting the current list does nothing";
    core.SelectPageList(1);
    EXPECT_EQ(core.CurPage(), annotation);
    // The undo on the whiteboard page left this page's stroke alone, since each page keeps its own
    // records.
    EXPECT_EQ(Visible(), 1);
    core.BoardFunc(0);
    EXPECT_EQ(Visible(), 0);
    core.SelectPageList(0);
    EXPECT_EQ(core.CurPage(), white);
    EXPECT_EQ(Visible(), 1);
}

TEST_F(BoardCoreTest, PagesForwardAndBack)
{
    BoardPage* first = core.CurPage();
    // Going forward from the last page makes a new one only when the current page has been drawn
    // on, so repeated calls do not pile up blank pages.
    core.BoardFunc(3);
    EXPECT_EQ(core.CurPage(), first) << "an empty last page stays";
    Stroke(10, 10);
    core.BoardFunc(3);
    BoardPage* second = core.CurPage();
    EXPECT_NE(second, first);
    Stroke(10, 10);
    core.BoardFunc(0);
    EXPECT_EQ(Visible(), 0);
    core.BoardFunc(2);
    EXPECT_EQ(core.CurPage(), first);
    EXPECT_EQ(Visible(), 1) << "undo acted on the second page only";
    // On the first page, going back stays put.
    core.BoardFunc(2);
    EXPECT_EQ(core.CurPage(), first);
}

TEST_F(BoardCoreTest, ClearAndUndoClear)
{
    Stroke(10, 10);
    Stroke(20, 20);
    // One of the two strokes is hidden before the clear. Undoing the clear must bring back only
    // the one the clear itself hid, so one stroke shows and not two.
    core.BoardFunc(0);
    core.BoardFunc(4);
    EXPECT_EQ(Visible(), 0);
    EXPECT_TRUE(Page().redoOps.empty());
    core.BoardFunc(0);
    EXPECT_EQ(Visible(), 1);
}

TEST_F(BoardCoreTest, GrabMoveUndoRedo)
{
    BoxNode* box = MakeBox(100, 100, 200, 200);
    // The page takes ownership; the raw pointer is kept to recognise the box as it changes slots.
    Page().nodes.emplace_back(box);
    Stroke(10, 10);
    core.SetType(kSelect);
    core.OnLButtonDown(150, 150);
    EXPECT_EQ(core.Current(), box);
    EXPECT_EQ(Page().nodes[1], nullptr) << "a dragged node leaves the list";
    core.OnMouseMove(170, 160);
    core.OnLButtonUp(200, 180);
    EXPECT_EQ(Page().nodes.back().get(), box);
    // From the press at 150, 150 to the release at 200, 180 is 50 and 30, so the corner goes from
    // 100, 100 to 150, 130. The release point counts although no move reached it.
    EXPECT_EQ(box->x1, 150);
    EXPECT_EQ(box->y1, 130);
    core.BoardFunc(0);
    // One undo restores both slot and position. The slot at the end is emptied, not removed, so
    // that redo can put the box back there.
    EXPECT_EQ(Page().nodes[1].get(), box);
    EXPECT_EQ(Page().nodes.back(), nullptr);
    EXPECT_EQ(box->x1, 100);
    EXPECT_FALSE(box->hidden);
    core.BoardFunc(1);
    EXPECT_EQ(Page().nodes[1], nullptr);
    EXPECT_EQ(Page().nodes.back().get(), box);
    EXPECT_EQ(box->x1, 150);
}

TEST_F(BoardCoreTest, ClickOnAShapeLeavesNothingToUndo)
{
    BoxNode* box = MakeBox(100, 100, 200, 200);
    Page().nodes.emplace_back(box);
    // Written by hand because the box did not come from a gesture; it gives the undo below
    // something to act on.
    Page().PushPageOp(kPageAppend, {1}, {1});
    core.SetType(kSelect);
    core.OnLButtonDown(150, 150);
    core.OnLButtonUp(150, 150);
    EXPECT_EQ(Page().nodes[1].get(), box) << "back in its place";
    EXPECT_EQ(Page().nodes.size(), 2u);
    EXPECT_EQ(Page().undoOps.size(), 1u);
    core.BoardFunc(0);
    EXPECT_TRUE(box->hidden) << "the one undo undoes the creation";
}

TEST_F(BoardCoreTest, SelectOnEmptyBoardDropsTheSelection)
{
    BoxNode* box = MakeBox(100, 100, 200, 200);
    Page().nodes.emplace_back(box);
    core.SetType(kSelect);
    // Makes sure nothing is selected, so that a repaint could come only from the empty click.
    core.Select(nullptr);
    int erases = host.erases;
    core.OnLButtonDown(500, 500);
    core.OnLButtonUp(500, 500);
    EXPECT_EQ(host.erases, erases) << "nothing selected: no repaint";
    core.Select(box);
    // The selection goes at the press, without waiting for a release.
    core.OnLButtonDown(500, 500);
    EXPECT_EQ(core.Selected(), nullptr);
    EXPECT_GT(host.erases, erases);
}

TEST_F(BoardCoreTest, PanMovesEverythingAndUndoMovesBack)
{
    Stroke(10, 10);
    auto* s = static_cast<NodeBase_Pen*>(Page().nodes[1].get());
    const int x0 = s->points[0].x, y0 = s->points[0].y;
    core.SetType(kPan);
    core.OnLButtonDown(100, 100);
    core.OnMouseMove(120, 90);
    core.OnLButtonUp(130, 80);
    // From 100, 100 to 130, 80 is 30 right and 20 up, applied to the stroke's own points.
    EXPECT_EQ(s->points[0].x, x0 + 30);
    EXPECT_EQ(s->points[0].y, y0 - 20);
    EXPECT_EQ(Page().undoOps.back().kind, kPagePan);
    core.BoardFunc(0);
    EXPECT_EQ(s->points[0].x, x0);
    EXPECT_EQ(s->points[0].y, y0);
    const size_t records = Page().undoOps.size();
    core.OnLButtonDown(100, 100);
    core.OnLButtonUp(100, 100);
    EXPECT_EQ(Page().undoOps.size(), records) << "a pan without movement records nothing";
}

// Dropping the selection in mid-stroke has to act like a release: the ink goes to the page and
// capture ends, or the next press would be ignored.
TEST_F(BoardCoreTest, DroppingTheNodeEndsTheGestureWithoutLosingInk)
{
    core.OnLButtonDown(10, 10);
    core.OnMouseMove(20, 20);
    core.DropSelection();
    EXPECT_FALSE(core.Capturing());
    EXPECT_FALSE(host.captured);
    EXPECT_EQ(core.Current(), nullptr);
    ASSERT_EQ(Page().nodes.size(), 2u) << "the stroke was finished, not lost";
    core.OnLButtonDown(30, 30);
    EXPECT_NE(core.Current(), nullptr) << "the next press draws";
    core.OnLButtonUp(35, 35);
    EXPECT_EQ(Page().nodes.size(), 3u);
}

TEST_F(BoardCoreTest, ADraggedShapeSurvivesClearAndPageChange)
{
    BoxNode* box = MakeBox(100, 100, 200, 200);
    Page().nodes.emplace_back(box);
    core.SetType(kSelect);
    core.OnLButtonDown(150, 150);
    core.OnMouseMove(160, 150);
    BoardPage* first = core.CurPage();
    // The drag must finish before the page changes, or the box, which is out of the list while
    // dragged, would land on the wrong page or be lost.
    core.BoardFunc(3); // next page while dragging
    EXPECT_FALSE(core.Capturing());
    EXPECT_EQ(first->nodes.back().get(), box) << "finished on its own page";
    core.BoardFunc(2);
    core.OnLButtonDown(160, 150);
    core.OnMouseMove(170, 150);
    core.BoardFunc(4);
    EXPECT_TRUE(box->hidden);
    core.BoardFunc(0);
    EXPECT_FALSE(box->hidden);
    // The slots own their nodes, so a box held by two of them would be deleted twice.
    EXPECT_EQ(std::count_if(Page().nodes.begin(), Page().nodes.end(), [&](auto& n) { return n.get() == box; }), 1);
}

TEST_F(BoardCoreTest, StylesWithoutANodeDrawNothing)
{
    for (int style : {27, -5, 99, 1000}) {
        core.SetType(style);
        core.OnLButtonDown(10, 10);
        EXPECT_FALSE(core.Capturing());
        core.OnLButtonUp(20, 20);
    }
    EXPECT_EQ(Page().nodes.size(), 1u);
    // Each press reports its click even when its style makes no node.
    EXPECT_EQ(toolbar.clicks, 4);
}

TEST_F(BoardCoreTest, DoubleClickWithThePencilStartsAStroke)
{
    // A tap first, as in a real double click, so the final count is the page's node, the tap and
    // the new stroke.
    Stroke(10, 10, 0);
    core.OnLButtonDblClk(10, 10);
    EXPECT_TRUE(core.Capturing());
    core.OnLButtonUp(10, 10);
    EXPECT_EQ(Page().nodes.size(), 3u);
    core.SetType(kBrush);
    core.OnLButtonDblClk(10, 10);
    EXPECT_FALSE(core.Capturing());
}

TEST_F(BoardCoreTest, PictureInsertKeepsTheStyleWhenUnreadable)
{
    // Neither missing.png nor notes.txt is ever created, so both inserts fail whatever their
    // extension. The upper-case PNG below must still be accepted.
    QTemporaryDir dir;
    core.SetType(kPencil);
    core.InsertPicture(dir.filePath("missing.png"), false);
    EXPECT_EQ(core.Style(), kPencil);
    core.InsertPicture(dir.filePath("notes.txt"), true);
    EXPECT_EQ(core.Style(), kPencil);
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = dir.filePath("p.PNG");
    ASSERT_TRUE(img.save(path, "PNG"));
    core.InsertPicture(path, true);
    EXPECT_EQ(core.Style(), kPicture);
    EXPECT_EQ(core.Pen().picture, path);
    core.SetCopyImage(dir.filePath("missing.png"));
    core.PasteCopyImage(100, 100);
    // Inserting only set the style and path, and pasting an unreadable file added nothing.
    EXPECT_EQ(Page().nodes.size(), 1u);
}

TEST_F(BoardCoreTest, FreeAllLeavesNoPage)
{
    Stroke(10, 10);
    // Leaves a stroke unfinished, so FreeAll has to end the capture as well. The commands and the
    // press after it run without a page and must not make one.
    core.OnLButtonDown(10, 10);
    core.FreeAll();
    EXPECT_EQ(core.CurPage(), nullptr);
    EXPECT_FALSE(core.Capturing());
    core.BoardFunc(0);
    core.BoardFunc(4);
    core.OnLButtonDown(10, 10);
    core.OnLButtonUp(10, 10);
    EXPECT_EQ(core.CurPage(), nullptr);
}

} // namespace

namespace {

// Writes down the gestures it is handed.
class RecordingTool : public BoardTool {
public:
    // The log is borrowed, so the tool must not be used after it is gone; the test takes the tool
    // out before its local vector ends.
    explicit RecordingTool(std::vector<std::string>* log) : log_(log) {}
    Repaint Press(BoardCore& board, int x, int y) override
    {
        log_->push_back("press " + std::to_string(x));
        // The tool takes the capture itself, and Release must give it back, or the board would
        // ignore the next press.
        board.BeginCapture();
        return Repaint::Of(Repaint::All);
    }
    Repaint Move(BoardCore&, int x, int) override
    {
        log_->push_back("move " + std::to_string(x));
        return {};
    }
    Repaint Release(BoardCore& board, int x, int) override
    {
        log_->push_back("release " + std::to_string(x));
        board.EndCapture();
        return Repaint::Of(Repaint::Newest);
    }
    bool DblClick(BoardCore&, int x, int) override
    {
        log_->push_back("double " + std::to_string(x));
        return true;
    }

private:
    std::vector<std::string>* log_;
};

TEST_F(BoardCoreTest, ARegisteredToolGetsTheGesturesOfItsStyle)
{
    std::vector<std::string> log;
    core.SetTool(kRuler, std::make_unique<RecordingTool>(&log));
    core.SetType(kRuler);
    EXPECT_EQ(core.OnLButtonDown(1, 0).kind, Repaint::All);
    EXPECT_EQ(core.OnMouseMove(2, 0).kind, Repaint::Current);
    EXPECT_EQ(core.OnLButtonUp(3, 0).kind, Repaint::Newest);
    core.OnLButtonDblClk(4, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"press 1", "move 2", "release 3", "double 4"}));
    EXPECT_EQ(toolbar.clicks, 1) << "the board's own part of the press still runs";

    // Another style does not reach it; nor does a press without a page.
    core.SetType(kPencil);
    Stroke(10, 10);
    core.SetType(kRuler);
    core.SelectPageList(0);
    core.OnLButtonDown(5, 5);
    EXPECT_EQ(log.size(), 4u);
    // A null tool unregisters the style, so the press that follows neither draws nor captures.
    core.SetTool(kRuler, nullptr);
    core.SelectPageList(1);
    EXPECT_EQ(core.OnLButtonDown(6, 6).kind, Repaint::None) << "a style without a tool is inert";
    EXPECT_FALSE(core.Capturing());
}

TEST_F(BoardCoreTest, EachChangeSaysWhatItNeedsRepainted)
{
    core.SetType(kPencil);
    EXPECT_EQ(core.OnLButtonDown(10, 10).kind, Repaint::None);
    EXPECT_EQ(core.OnMouseMove(20, 20).kind, Repaint::Current);
    EXPECT_EQ(core.OnLButtonUp(30, 30).kind, Repaint::Newest) << "only the new stroke is drawn into the page";

    Page().nodes.emplace_back(MakeBox(100, 100, 200, 200));
    core.SetType(kSelect);
    core.Select(nullptr);
    EXPECT_EQ(core.OnLButtonDown(500, 500).kind, Repaint::None) << "nothing hit, nothing selected";
    core.OnLButtonUp(500, 500);
    // The page image still shows the box in its old place, so the page has to be drawn again
    // without it.
    EXPECT_EQ(core.OnLButtonDown(150, 150).kind, Repaint::All) << "the grabbed shape leaves the page";
    EXPECT_EQ(core.OnLButtonUp(170, 150).kind, Repaint::All);
    EXPECT_EQ(core.BoardFunc(kUndo).kind, Repaint::All);
    EXPECT_EQ(core.BoardFunc(kAppendPage).kind, Repaint::None);
    EXPECT_EQ(core.BoardFunc(kPreviousPage).kind, Repaint::All);

    Repaint r = Repaint::Of(Repaint::Newest);
    // Newest already covers Current, but it can stand for one new node only, so joining it with
    // another Newest widens to All.
    r |= Repaint::Of(Repaint::Current);
    EXPECT_EQ(r.kind, Repaint::Newest);
    r |= Repaint::Of(Repaint::Newest);
    EXPECT_EQ(r.kind, Repaint::All) << "two new nodes are not one";
    Repaint a = Repaint::In(QRect(0, 0, 10, 10));
    a |= Repaint::In(QRect(20, 0, 10, 10));
    EXPECT_EQ(a.kind, Repaint::Area);
    // The joined area is the bounding box: widths of 10 at 0 and at 20 give 30, with the gap
    // between them included.
    EXPECT_EQ(a.area, QRect(0, 0, 30, 10));
}

} // namespace
