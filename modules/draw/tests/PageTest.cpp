/*
 * Checks how a page list adds and changes pages, and how a page's undo records act on its nodes. A
 * page record names slots in the node list, before and after, while a node keeps its own records
 * of what happened to it, so a test that builds a step by hand has to fill both. Slots are never
 * closed up: a node that is taken away leaves a null entry, and older records keep pointing at the
 * right places.
 */
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "BoardPage.h"
#include "NodeBase_Pen.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_Background.h"
#include "DrawTestApp.h"

namespace {

// Draws a finished pencil stroke at the end of the page and records it. The page owns the node;
// the returned pointer is valid only until the page frees it. The selection is joined before the
// press, so that the mouse operation can select the node.
NodeBase_Pen* AddStroke(BoardPage& page, Selection* selection = nullptr)
{
    auto* n = static_cast<NodeBase_Pen*>(CreateNode(0, {}, kPencil, 2).release());
    n->Join(selection);
    // Taken before the node is added, so it is the slot the stroke will fill: 1 on a page with
    // only a background. Both sides of the record name it, as the stroke came from no other slot.
    const int before = static_cast<int>(page.nodes.size());
    n->MouseStart(1, 1);
    n->MouseMove(5, 5);
    n->MouseEnd(9, 9);
    page.nodes.emplace_back(n);
    page.PushPageOp(kPageAppend, {before}, {before});
    return n;
}

TEST(PageList, AppendCopiesTheLastPagesBackground)
{
    TestApp();
    PageList list;
    EXPECT_EQ(list.Current(), nullptr);
    BoardPage* first = list.AppendPage();
    ASSERT_EQ(first->nodes.size(), 1u);
    EXPECT_EQ(first->Background()->GetType(), kBackground);
    EXPECT_EQ(first->Background()->GetColor(), RGB(255, 255, 255));
    list.AppendPage();
    first->Background()->SetColor(RGB(10, 20, 30));
    // Makes the recoloured first page current while the last page is still white, so the new
    // page's colour shows which one was copied.
    list.current = 0;
    BoardPage* third = list.AppendPage();
    EXPECT_EQ(list.current, 2);
    EXPECT_EQ(third->Background()->GetColor(), RGB(255, 255, 255)) << "copies the last page, not the current";
    // This page is neither last nor current by now, so its colour must not reach the fourth page.
    list.pages[1]->Background()->SetColor(RGB(1, 2, 3));
    EXPECT_EQ(list.AppendPage()->Background()->GetColor(), RGB(255, 255, 255));
    EXPECT_EQ(list.pages.size(), 4u);
}

TEST(PageList, NextPageAppendsOnlyAfterDrawingAndCarriesBackground)
{
    TestApp();
    QTemporaryDir dir;
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString pic = dir.filePath("bg.png"), ov = dir.filePath("ov.png");
    img.save(pic);
    img.save(ov);

    PageList empty;
    EXPECT_EQ(empty.NextPage(), nullptr);
    EXPECT_EQ(empty.PreviousPage(), nullptr);

    PageList list;
    BoardPage* first = list.AppendPage();
    auto* bg = static_cast<Node_Background*>(first->Background());
    bg->SetString(pic);
    bg->SetOverlay(ov);
    EXPECT_EQ(list.NextPage(), first) << "a page with only its background stays";
    EXPECT_EQ(list.pages.size(), 1u);

    AddStroke(*first);
    BoardPage* second = list.NextPage();
    ASSERT_NE(second, first);
    EXPECT_EQ(list.current, 1);
    auto* bg2 = static_cast<Node_Background*>(second->Background());
    EXPECT_EQ(bg2->GetString(), pic);
    EXPECT_EQ(bg2->GetOverlay(), ov);

    EXPECT_EQ(list.PreviousPage(), first);
    EXPECT_EQ(list.PreviousPage(), first) << "the first page stays";
    EXPECT_EQ(list.NextPage(), second) << "an existing next page is reused";
    EXPECT_EQ(list.pages.size(), 2u);
}

TEST(BoardPage, ClearAndUndoShowsEverythingAgain)
{
    TestApp();
    PageList list;
    BoardPage* page = list.AppendPage();
    NodeBase_Pen* a = AddStroke(*page);
    NodeBase* b = AddStroke(*page);
    b->Undo(); // already hidden: not cleared
    page->ClearPage();
    ASSERT_EQ(page->undoOps.back().kind, kPageDelete);
    // Only slot 1 is recorded, as slot 2 was hidden before the clearing. Undo therefore shows the
    // first stroke and leaves the second hidden.
    EXPECT_EQ(page->undoOps.back().before, std::vector<int>{1});
    EXPECT_TRUE(a->hidden);
    page->PageUndo();
    EXPECT_FALSE(a->hidden);
    EXPECT_TRUE(b->hidden);
    page->PageRedo();
    EXPECT_TRUE(a->hidden);
}

TEST(BoardPage, ClearingAnEmptyPagePushesAnEmptyRecord)
{
    TestApp();
    PageList list;
    BoardPage* page = list.AppendPage();
    page->ClearPage();
    ASSERT_EQ(page->undoOps.size(), 1u);
    // The background is not cleared, so nothing is listed, yet the record still travels to the
    // redo list like any other.
    EXPECT_TRUE(page->undoOps[0].before.empty());
    page->PageUndo();
    EXPECT_EQ(page->redoOps.size(), 1u);
    EXPECT_FALSE(page->Background()->hidden);
}

TEST(BoardPage, UndoMovesEntriesBackAndNeverOverwrites)
{
    TestApp();
    PageList list;
    BoardPage* page = list.AppendPage();
    NodeBase_Pen* a = AddStroke(*page);
    NodeBase* b = AddStroke(*page);
    // a grabbed from index 1 and appended at 3, with a move record.
    page->nodes.push_back(std::move(page->nodes[1]));
    a->undoOps.emplace_back(1, std::vector<int>{0, 0}, std::vector<int>{10, 0});
    page->PushPageOp(kPageAppend, {1}, {3});
    page->PageUndo();
    EXPECT_EQ(page->nodes[1].get(), a);
    EXPECT_EQ(page->nodes[3], nullptr);
    page->PageRedo();
    EXPECT_EQ(page->nodes[1], nullptr);
    EXPECT_EQ(page->nodes[3].get(), a);

    // A record whose old index holds another node moves nothing.
    page->PushPageOp(kPageAppend, {2}, {3});
    // Slot 2 still holds the second stroke; moving a node into it would destroy that stroke.
    page->PageUndo();
    EXPECT_EQ(page->nodes[2].get(), b);
    EXPECT_EQ(page->nodes[3].get(), a);

    // Indexes outside the list are skipped.
    page->PushPageOp(kPageAppend, {40}, {50});
    page->PageUndo();
    page->PageRedo();
    EXPECT_EQ(page->nodes.size(), 4u);
}

TEST(BoardPage, PanRecordMovesEveryNodeBack)
{
    TestApp();
    PageList list;
    BoardPage* page = list.AppendPage();
    NodeBase_Pen* a = AddStroke(*page);
    page->PushPageOp(kPagePan, {100, 100}, {130, 80});
    page->PageUndo();
    // The pan went from (100,100) to (130,80), a shift of (30,-20), so undo shifts by (-30,20).
    // The test only pushes the record without moving anything, hence undo leads away from the
    // drawn place and redo returns to it.
    EXPECT_EQ(a->points[0].x, 1 - 30);
    EXPECT_EQ(a->points[0].y, 1 + 20);
    EXPECT_EQ(page->Background()->x1, -30);
    page->PageRedo();
    EXPECT_EQ(a->points[0].x, 1);
}

TEST(BoardPage, FreeNodesClearsSelection)
{
    TestApp();
    Selection selection;
    PageList list;
    BoardPage* page = list.AppendPage();
    NodeBase_Pen* a = AddStroke(*page, &selection);
    EXPECT_EQ(selection.Node(), a);
    // Freeing the pages destroys the selected stroke, so the selection has to let go of it or it
    // would keep a dangling pointer.
    list.Free();
    EXPECT_EQ(selection.Node(), nullptr);
    EXPECT_EQ(list.Current(), nullptr);
}

} // namespace
