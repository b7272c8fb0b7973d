/*
 * Turns mouse input, page commands and picture pastes into changes of the current page and into
 * repaint requests. A press goes to the current style's tool, and the moves and the release go to
 * that same tool, which calls back here to follow, finish or append a node. While a node is drawn
 * or dragged the board owns it; finishing moves it into the page's list, with an undo record if it
 * is new or changed. Page commands first commit edited text and end the gesture, because both
 * still refer to the page being left or changed.
 */
#include "BoardCore.h"

#include <QFileInfo>

#include <cstdio>

#include "BoardGlobals.h"
#include "BoardNumbers.h"
#include "LogWriter.h"
#include "NodeBase_Pen.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_Text.h"
#include "PictureLoader.h"
#include "SysMessages.h"
#include "ToolFactory.h"
#include "Tool_Node.h"

namespace {
// Loads a picture for placing; a refusal is shown and answers an empty
// picture, a picture read only in part is placed after a notice.
LoadedPicture LoadForBoard(const QString& path)
{
    // The screen is the bound, so a larger picture is decoded smaller while its size field keeps
    // the file's own measure.
    LoadedPicture loaded = PictureLoader::Load(path, BoardScreenSize());
    if (!loaded.Ok())
        ShowPictureRefusal(loaded.error);
    else if (!loaded.notice.isEmpty())
        ShowPictureRefusal(loaded.notice);
    return loaded;
}
} // namespace

BoardCore::BoardCore()
{
    for (int s = 0; s < kStyles; ++s)
        tools_[s] = CreateTool(s);
}

// A followed node goes first and clears the selection if it was selected. The pages are destroyed
// after this body, still ahead of the selection, which is declared before them.
BoardCore::~BoardCore()
{
    DropCurrent();
}

void BoardCore::SetTool(int style, std::unique_ptr<BoardTool> tool)
{
    if (style >= 0 && style < kStyles)
        tools_[style] = std::move(tool);
}

BoardTool* BoardCore::Tool(int style) const
{
    return style >= 0 && style < kStyles ? tools_[style].get() : nullptr;
}

// State 0 shows the first list and every other value the second. The result is null while that
// list has no pages, so callers test it.
BoardPage* BoardCore::CurPage() const
{
    return (boardState_ == 0 ? lists_[0] : lists_[1]).Current();
}

Repaint BoardCore::Emit(const Repaint& r)
{
    if (r.kind != Repaint::None)
        host_->Invalidate(r);
    return r;
}

void BoardCore::BeginCapture()
{
    capturing_ = true;
    host_->Capture();
}

void BoardCore::EndCapture()
{
    host_->ReleaseCapture();
    capturing_ = false;
}

DrawContext BoardCore::NodeContext() const
{
    DrawContext ctx;
    ctx.screen = BoardScreenSize();
    return ctx;
}

std::unique_ptr<NodeBase> BoardCore::MakeNode(int style) const
{
    // Only a picture takes the pending picture's path.
    std::unique_ptr<NodeBase> node =
        CreateNode(pen_.color, style == kPicture ? pen_.picture : QString(), style, pen_.width, NodeContext());
    // A pen stroke gets the address of the caller's strength, not its value; it is null until
    // SetStrengthSource has been called.
    if (auto* pen = dynamic_cast<NodeBase_Pen*>(node.get()))
        pen->strength = strength_;
    return node;
}

// The selection is cleared only for a node the board owns, since that node is deleted here and
// would leave a dangling pointer. A placed node lives on in its page and may stay selected.
void BoardCore::DropCurrent()
{
    if (drawn_ && drawn_->Selected())
        selection_.Clear();
    drawn_.reset();
    placed_ = nullptr;
}

void BoardCore::Follow(std::unique_ptr<NodeBase> node)
{
    DropCurrent();
    drawn_ = std::move(node);
    if (drawn_)
        Adopt(*drawn_);
}

// The node joins this board's selection before it becomes the selected one; null just empties the
// selection.
void BoardCore::Select(NodeBase* node)
{
    if (node)
        Adopt(*node);
    selection_.Set(node);
}

Repaint BoardCore::OnLButtonDown(int x, int y)
{
    BoardTool* tool = CurrentTool();
    // During a gesture a second press is ignored, unless the tool builds one node over several
    // presses, as with a polygon's corners.
    if (!tool || !tool->KeepsNodeBetweenPresses()) {
        if (capturing_)
            return {};
    }
    // Typed text is committed before anything else takes the press.
    Repaint committed = CommitText();
    // The former node is forgotten before the new press, except where this press continues it.
    if (!tool || !tool->KeepsNodeBetweenPresses())
        DropCurrent();
    lastPoint_ = QPoint(x, y);
    if (MainWindow)
        plat::SendMessage(MainWindow, WM_BOARD_CLICKED, tav_board::kLeftPress, 0);
    Repaint r = committed;
    if (CurPage() && tool) {
        // The style is remembered so that moves and the release reach the tool that took the
        // press, even if the style changes in between.
        gestureStyle_ = Style();
        r |= tool->Press(*this, x, y);
    }
    WriteLog("OnLButtonDown");
    return Emit(r);
}

Repaint BoardCore::OnMouseMove(int x, int y)
{
    if (!capturing_)
        return {};
    lastPoint_ = QPoint(x, y);
    BoardTool* tool = GestureTool();
    Repaint r = tool ? tool->Move(*this, x, y) : Repaint{};
    // The current node is composed again after every followed move.
    r |= Repaint::Of(Repaint::Current);
    return Emit(r);
}

Repaint BoardCore::OnLButtonUp(int x, int y)
{
    Repaint r;
    if (capturing_) {
        BoardTool* tool = GestureTool();
        // With no tool left for the style, the capture must still be released and the node
        // dropped, or the gesture would never end.
        if (tool)
            r = tool->Release(*this, x, y);
        else
            EndGestureEmpty();
    }
    WriteLog("OnLButtonUp");
    return Emit(r);
}

void BoardCore::EndGestureEmpty()
{
    if (!capturing_)
        return;
    EndCapture();
    DropCurrent();
}

Repaint BoardCore::FinishCurrent(int x, int y, int slot)
{
    return Finish(x, y, slot, nullptr);
}

Repaint BoardCore::FinishGrabbed(int x, int y, int slot, size_t depth)
{
    return Finish(x, y, slot, &depth);
}

// A null grabDepth marks a new node; otherwise it is the node's undo count from before the grab.
// Without a capture nothing happens, so a gesture cannot be finished twice. A nonzero MouseEnd
// leaves both capture and node in place for the next press.
Repaint BoardCore::Finish(int x, int y, int slot, const size_t* grabDepth)
{
    if (!capturing_)
        return {};
    if (!drawn_) {
        EndCapture();
        return {};
    }
    if (drawn_->MouseEnd(x, y) != 0)
        return {}; // the node goes on (a polygon being built)
    host_->ReleaseCapture();
    capturing_ = false;
    BoardPage* page = CurPage();
    if (!page) {
        // The page went away during the gesture: nothing to add the node to.
        DropCurrent();
        return Repaint::Of(Repaint::All);
    }
    const bool grabbed = grabDepth != nullptr;
    // A grabbed node has changed if it gained undo records: taken with 2 and released with 3 it
    // changed, released with 2 it did not.
    const bool changed = !grabbed || drawn_->undoOps.size() > *grabDepth;
    const bool slotFree = slot >= 0 && slot < static_cast<int>(page->nodes.size()) && !page->nodes[slot];
    // The plain pointer is taken before the node moves into the page, because drawn_ is empty
    // afterwards; the page then keeps the node alive.
    NodeBase* node = drawn_.get();
    const bool follow = node->StaysCurrentInPage();
    Repaint r;
    if (grabbed && !changed && slotFree) {
        // A grab that changed nothing goes back to its place without a record.
        page->nodes[slot] = std::move(drawn_);
        r = Repaint::Of(Repaint::All);
    } else {
        // With five entries and a node grabbed from slot 2, the node lands at 5 and the record
        // reads 2 to 5, so undo can move it back into the hole. A new node's slot is normally the
        // page's count before the append, so both numbers match and undo leaves it in place.
        page->nodes.push_back(std::move(drawn_));
        const int at = static_cast<int>(page->nodes.size()) - 1;
        if (changed)
            page->PushPageOp(kPageAppend, {slot}, {at});
        // A grabbed node left a hole where it was drawn: the whole page.
        r = Repaint::Of(grabbed ? Repaint::All : Repaint::Newest);
    }
    // The node already belongs to the page, so this deletes nothing. It resets placed_, which is
    // why the follow pointer is set only after it.
    DropCurrent();
    if (follow)
        placed_ = node;
    return r;
}

Repaint BoardCore::AppendDrawn(std::unique_ptr<NodeBase> node, bool joinLast)
{
    BoardPage* page = CurPage();
    if (!page || !node)
        return {};
    Adopt(*node);
    page->nodes.push_back(std::move(node));
    const int at = static_cast<int>(page->nodes.size()) - 1;
    // Joining makes one undo take back both nodes: a record of 5 to 5 becomes 5, 6 to 5, 6 when
    // the new node lands at 6. Without an append record on top, the node gets a record of its own.
    if (joinLast && !page->undoOps.empty() && page->undoOps.back().kind == kPageAppend) {
        page->undoOps.back().before.push_back(at);
        page->undoOps.back().after.push_back(at);
    } else {
        page->PushPageOp(kPageAppend, {at}, {at});
    }
    return Repaint::Of(Repaint::All);
}

// Needs a current page and a node the board owns. MouseEnd is not called, as the press has already
// completed the node.
Repaint BoardCore::AppendCurrent(int slot)
{
    BoardPage* page = CurPage();
    page->nodes.push_back(std::move(drawn_));
    page->PushPageOp(kPageAppend, {slot}, {static_cast<int>(page->nodes.size()) - 1});
    EndCapture();
    DropCurrent();
    return Repaint::Of(Repaint::Newest);
}

// Plays a whole gesture on the node: start, capture, move, finish. The capture is needed because
// Finish does nothing without one. Centred on (960, 540), a picture of 101 by 50 starts at (910,
// 515) and ends at (1011, 565).
Repaint BoardCore::PlacePicture(int cx, int cy, int w, int h)
{
    BoardPage* page = CurPage();
    if (!page || !drawn_)
        return {};
    // The far corner is the near one plus the size, so a picture one pixel
    // wide is still one pixel wide.
    const int left = cx - w / 2, top = cy - h / 2;
    drawn_->MouseStart(left, top);
    const int slot = static_cast<int>(page->nodes.size());
    BeginCapture();
    drawn_->MouseMove(left + w, top + h);
    Repaint r = FinishCurrent(left + w, top + h, slot);
    SetType(kSelect);
    return r;
}

Repaint BoardCore::OnLButtonDblClk(int x, int y)
{
    BoardTool* tool = CurrentTool();
    if (tool && tool->DblClick(*this, x, y))
        return {};
    // The node's address stays out of the log; whether there is one is enough.
    char line[256];
    std::snprintf(line, sizeof line, "!!!!!!!!!!!!!!!!!!!!!!!!!! OnLButtonDblClk m_style=%d, m_node_cur=%x", Style(),
                  Current() ? 1 : 0);
    WriteLog(line);
    return {};
}

Repaint BoardCore::EndGesture()
{
    if (!capturing_)
        return {};
    BoardTool* tool = GestureTool();
    Repaint r;
    if (tool)
        r = tool->Release(*this, lastPoint_.x(), lastPoint_.y());
    else
        EndGestureEmpty();
    // The release can leave the capture on, as when MouseEnd asks for more points. Such a node
    // cannot be completed here, so it is dropped and the page repainted.
    if (capturing_) {
        EndCapture();
        if (drawn_)
            DropCurrent();
        r |= Repaint::Of(Repaint::All);
    }
    return r;
}

// Ending the gesture can still add a node to the current page, so callers run this before they
// switch pages. The gesture's repaint is only returned, and the caller passes it on.
Repaint BoardCore::CancelCurrent()
{
    Repaint r = CommitText();
    r |= EndGesture();
    DropCurrent();
    return r;
}

void BoardCore::DropSelection()
{
    Repaint r = CommitText();
    r |= EndGesture();
    if (NodeBase* selected = Selected()) {
        selected->Deselect();
        DropCurrent();
        r |= Repaint::Of(Repaint::All);
    }
    Emit(r);
}

Repaint BoardCore::CommitText()
{
    Node_Text* t = Node_Text::EditingText();
    if (!t)
        return {};
    // The undo count before and after leaving edit mode shows whether the text changed. The page
    // record keeps the same index on both sides, so undo alters the node where it stands. A text
    // that is not in the page gets no record.
    const size_t depth = t->undoOps.size();
    t->SetEditing(false);
    if (t->undoOps.size() > depth) {
        // A re-edit that changed the text: one page step of its own.
        BoardPage* page = CurPage();
        for (int i = 0; page && i < static_cast<int>(page->nodes.size()); ++i) {
            if (page->nodes[i].get() != t)
                continue;
            page->PushPageOp(kPageAppend, {i}, {i});
            page->redoOps.clear();
            break;
        }
    }
    return Emit(Repaint::Of(Repaint::All));
}

void BoardCore::TextFontChanged(const LOGFONTW& font)
{
    // The text being edited comes first, then a current node that is a text; with neither, the
    // choice changes no node.
    NodeBase* target = Node_Text::EditingText();
    if (!target && Current() && Current()->GetType() == kText)
        target = Current();
    if (target)
        target->SetFont(font);
}

void BoardCore::TextColorChanged(COLORREF color)
{
    NodeBase* target = Node_Text::EditingText();
    if (!target && Current() && Current()->GetType() == kText)
        target = Current();
    if (target)
        target->SetTextColor(color);
}

void BoardCore::SetType(int style)
{
    BoardTool* tool = CurrentTool();
    // Other tools' gestures are left running here and still end with the tool that took the press.
    if (tool && tool->KeepsNodeBetweenPresses() && Current()) {
        // An unfinished polygon is discarded.
        EndCapture();
        DropCurrent();
        Emit(Repaint::Of(Repaint::All));
    }
    pen_.style = style;
    host_->StyleChanged(style);
}

Repaint BoardCore::PageStep(bool redo)
{
    if (!host_->IsBoardVisible())
        return {};
    // Text is committed first, so with no gesture running a changed re-edit is the newest step and
    // undo takes back just that. The commit has also emptied the redo stack, so a redo then finds
    // nothing.
    Repaint r = CancelCurrent();
    if (BoardPage* page = CurPage())
        redo ? page->PageRedo() : page->PageUndo();
    return Emit(r |= Repaint::Of(Repaint::All));
}

void BoardCore::Undo()
{
    PageStep(false);
}

void BoardCore::Redo()
{
    PageStep(true);
}

void BoardCore::ClearRedo()
{
    if (BoardPage* page = CurPage())
        page->redoOps.clear();
}

// Moves the background too, skips the holes left by grabbed nodes, and neither records the move
// nor asks for a repaint.
void BoardCore::Offset(int dx, int dy, bool update)
{
    if (BoardPage* page = CurPage())
        for (auto& n : page->nodes)
            if (n)
                n->Offset(dx, dy, update);
}

void BoardCore::ParkHidden()
{
    const BoardPage* shown = CurPage();
    lists_[0].ParkAllBut(shown);
    lists_[1].ParkAllBut(shown);
}

Repaint BoardCore::BoardFunc(int code)
{
    PageList& list = List(boardState_);
    Repaint r;
    switch (code) {
    // Undo and redo return directly because PageStep has already told the host; the other commands
    // share the Emit at the end.
    case kUndo:
        return PageStep(false);
    case kRedo:
        return PageStep(true);
    case kPreviousPage:
        // This must come before the list moves, or a node finished here would land on the wrong
        // page.
        r = CancelCurrent();
        list.PreviousPage();
        ParkHidden();
        r |= Repaint::Of(Repaint::All);
        break;
    case kNextPage:
        if (!CurPage())
            break;
        r = CancelCurrent();
        list.NextPage();
        ParkHidden();
        r |= Repaint::Of(Repaint::All);
        break;
    case kClearPage:
        if (BoardPage* page = CurPage()) {
            // Ending the gesture first puts a finished node into the page, so it is cleared along
            // with the rest.
            r = CancelCurrent();
            page->ClearPage();
            page->redoOps.clear();
            r |= Repaint::Of(Repaint::All);
        }
        break;
    case kAppendPage:
        r = CancelCurrent();
        list.AppendPage();
        ParkHidden();
        break;
    default:
        break;
    }
    return Emit(r);
}

Repaint BoardCore::SelectPageList(int state)
{
    if (state == boardState_)
        return {};
    // The old page is settled before the state changes, since CurPage reads boardState_.
    Repaint r = CancelCurrent();
    boardState_ = state;
    ParkHidden();
    return Emit(r |= Repaint::Of(Repaint::All));
}

void BoardCore::InsertPicture(const QString& path, bool deferred)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != "jpg" && ext != "bmp" && ext != "jpeg" && ext != "png")
        return;
    // A picture that cannot be shown is refused and changes nothing; the
    // decoded copy is kept for the node while it is made.
    const LoadedPicture loaded = LoadForBoard(path);
    if (!loaded.Ok())
        return;
    pen_.picture = path;
    SetType(kPicture);
    // A deferred picture stops here, its path waiting in the pen settings for MakeNode.
    if (deferred)
        return;
    BoardPage* page = CurPage();
    if (!page || capturing_)
        return;
    std::unique_ptr<NodeBase> node = MakeNode(kPicture);
    if (!node)
        return;
    Repaint r;
    if (Selected() && Selected()->GetType() == kPicture)
        r = Repaint::Of(Repaint::All);
    ClearRedo();
    // A paste lies at the picture's own size.
    const QSize s = node->GetDisplaySize();
    Follow(std::move(node));
    if (s.width() > 0 && s.height() > 0) {
        const QSize screen = BoardScreenSize();
        r |= PlacePicture(screen.width() / 2, screen.height() / 2, s.width(), s.height());
    } else {
        DropCurrent();
    }
    Emit(r);
}

void BoardCore::SetCopyImage(QString path)
{
    if (auto* pictures = dynamic_cast<Tool_Picture*>(Tool(kPicture)))
        pictures->copyImagePath = std::move(path);
}

void BoardCore::PasteCopyImage(int px, int py)
{
    auto* pictures = dynamic_cast<Tool_Picture*>(Tool(kPicture));
    BoardPage* page = CurPage();
    if (!pictures || !page || capturing_)
        return;
    const QString& path = pictures->copyImagePath;
    const LoadedPicture loaded = LoadForBoard(path);
    if (!loaded.Ok())
        return;
    // Made directly instead of through MakeNode, which would use the pending picture's path and
    // not the copied one.
    std::unique_ptr<NodeBase> node = CreateNode(pen_.color, path, kPicture, pen_.width, NodeContext());
    if (!node)
        return;
    // A paste lies at the picture's own size.
    const QSize s = loaded.size;
    pen_.style = kPicture;
    host_->StyleChanged(kPicture);
    pen_.picture.clear();
    ClearRedo();
    Follow(std::move(node));
    Repaint r = PlacePicture(px, py, s.width(), s.height());
    Emit(r |= Repaint::Of(Repaint::All));
}

void BoardCore::FreeAll()
{
    // The current node is settled and the selection emptied before the pages free their nodes, so
    // neither points at a deleted one.
    CancelCurrent();
    selection_.Clear();
    lists_[1].Free();
    lists_[0].Free();
    Emit(Repaint::Of(Repaint::All));
}
