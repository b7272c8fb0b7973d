#include "BoardCore.h"

#include <QFileInfo>

#include <cstdio>

#include "BoardGlobals.h"
#include "LogWriter.h"
#include "NodeBase_Pen.h"
#include "NodeBase_Teach.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_Compasses.h"
#include "Node_Text.h"
#include "PictureLoader.h"
#include "SysMessages.h"
#include "ToolFactory.h"

namespace {
// Loads a picture for placing; a refusal is shown and answers an empty
// picture, a picture read only in part is placed after a notice.
LoadedPicture LoadForBoard(const QString& path)
{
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
    // The board's own NodeBase part holds its settings: style 1 (pencil).
    state = 0;
    for (int s = 0; s < kStyles; ++s)
        tools_[s] = CreateTool(s);
}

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

std::unique_ptr<NodeBase> BoardCore::MakeNode(int style) const
{
    // The board's text is a pending picture's path: only a picture takes it.
    std::unique_ptr<NodeBase> node(CreateNode(color, style == kPicture ? text : QString(), style, width));
    if (auto* pen = dynamic_cast<NodeBase_Pen*>(node.get()))
        pen->strength = strength_;
    return node;
}

void BoardCore::DropCurrent()
{
    if (cur_ && SelectedNode == cur_ && curOwned_)
        SelectedNode = nullptr;
    curOwned_.reset();
    cur_ = nullptr;
    curInPage_ = false;
    curGrabbed_ = false;
}

void BoardCore::Follow(std::unique_ptr<NodeBase> node, bool grabbed)
{
    DropCurrent();
    curOwned_ = std::move(node);
    cur_ = curOwned_.get();
    curGrabbed_ = grabbed;
    pressDepth_ = grabbed && cur_ ? cur_->undoOps.size() : 0;
}

void BoardCore::Grab(int index, int x, int y)
{
    BoardPage* page = CurPage();
    // The node leaves the list while it is dragged.
    Follow(std::move(page->nodes[index]), true);
    cur_->MouseStart(x, y);
    pressIndex = index;
    BeginCapture();
    ClearRedo();
}

Repaint BoardCore::OnLButtonDown(int x, int y)
{
    BoardTool* tool = CurrentTool();
    if (!tool || !tool->KeepsNodeBetweenPresses()) {
        if (capturing_)
            return {};
    }
    // Typed text is committed before anything else takes the press.
    Repaint committed = CommitText();
    if (!tool || !tool->KeepsNodeBetweenPresses())
        DropCurrent();
    lastOp = kLastOpNone;
    pressIndex = 0;
    lastPoint_ = QPoint(x, y);
    if (MainWindow)
        plat::SendMessage(MainWindow, WM_BOARD_CLICKED, 0, 0);
    Repaint r = committed;
    if (CurPage() && tool)
        r |= tool->Press(*this, x, y);
    WriteLog("OnLButtonDown");
    return Emit(r);
}

Repaint BoardCore::OnMouseMove(int x, int y)
{
    if (!capturing_)
        return {};
    lastPoint_ = QPoint(x, y);
    BoardTool* tool = CurrentTool();
    Repaint r = tool ? tool->Move(*this, x, y) : Repaint{};
    // The current node is composed again after every followed move.
    r |= Repaint::Of(Repaint::Current);
    return Emit(r);
}

Repaint BoardCore::OnLButtonUp(int x, int y)
{
    Repaint r;
    if (capturing_) {
        BoardTool* tool = CurrentTool();
        r = tool ? tool->Release(*this, x, y) : FinishCurrent(x, y);
    }
    WriteLog("OnLButtonUp");
    return Emit(r);
}

Repaint BoardCore::FinishCurrent(int x, int y)
{
    if (!capturing_)
        return {};
    if (!cur_) {
        EndCapture();
        return {};
    }
    if (cur_->MouseEnd(x, y) != 0)
        return {}; // the node goes on (a polygon being built)
    host_->ReleaseCapture();
    BoardPage* page = CurPage();
    if (!page) {
        // The page went away during the gesture: nothing to add the node to.
        capturing_ = false;
        DropCurrent();
        return Repaint::Of(Repaint::All);
    }
    const int t = cur_->GetType();
    if (!curGrabbed_ && t >= kRuler && t <= kCompasses) {
        // A tap makes no tool: nothing to see and nothing to undo.
        auto* tool = dynamic_cast<NodeBase_Teach*>(cur_);
        if (tool && tool->Empty()) {
            capturing_ = false;
            DropCurrent();
            SetType(kSelect);
            return Repaint::Of(Repaint::Current);
        }
    }
    const bool changed = !curGrabbed_ || cur_->undoOps.size() > pressDepth_;
    const int slot = pressIndex;
    const bool slotFree = slot >= 0 && slot < static_cast<int>(page->nodes.size()) && !page->nodes[slot];
    NodeBase* node = cur_;
    Repaint r;
    if (curGrabbed_ && !changed && slotFree) {
        // A grab that changed nothing goes back to its place without a record.
        page->nodes[slot] = std::move(curOwned_);
        lastOp = kLastOpNone;
        r = Repaint::Of(Repaint::All);
    } else {
        page->nodes.push_back(std::move(curOwned_));
        const int at = static_cast<int>(page->nodes.size()) - 1;
        if (changed)
            page->PushPageOp(kPageAppend, {slot}, {at});
        lastOp = changed ? kLastOpAppended : kLastOpNone;
        // A grabbed node left a hole where it was drawn: the whole page.
        r = Repaint::Of(curGrabbed_ ? Repaint::All : Repaint::Newest);
    }
    if (auto* compasses = dynamic_cast<Node_Compasses*>(node)) {
        // An arc drawn with the compasses becomes an arc node; the pencil's
        // move and the arc are one undo step.
        if (std::unique_ptr<NodeBase> arc = compasses->TakeArc(text)) {
            page->nodes.push_back(std::move(arc));
            const int arcAt = static_cast<int>(page->nodes.size()) - 1;
            if (changed && !page->undoOps.empty() && page->undoOps.back().kind == kPageAppend) {
                page->undoOps.back().before.push_back(arcAt);
                page->undoOps.back().after.push_back(arcAt);
            } else {
                page->PushPageOp(kPageAppend, {arcAt}, {arcAt});
            }
            lastOp = kLastOpNone;
            r = Repaint::Of(Repaint::All);
        }
    }
    cur_ = node;
    curInPage_ = true;
    curGrabbed_ = false;
    if (t != kText)
        DropCurrent();
    if (t >= kRuler && t <= kPicture)
        SetType(kSelect);
    capturing_ = false;
    return r;
}

Repaint BoardCore::AppendCurrent()
{
    BoardPage* page = CurPage();
    page->nodes.push_back(std::move(curOwned_));
    page->PushPageOp(kPageAppend, {pressIndex}, {static_cast<int>(page->nodes.size()) - 1});
    lastOp = kLastOpAppended;
    EndCapture();
    cur_ = nullptr;
    DropCurrent();
    return Repaint::Of(Repaint::Newest);
}

Repaint BoardCore::PlacePicture(int cx, int cy, int w, int h)
{
    BoardPage* page = CurPage();
    if (!page || !cur_)
        return {};
    // The far corner is the near one plus the size, so a picture one pixel
    // wide is still one pixel wide.
    const int left = cx - w / 2, top = cy - h / 2;
    cur_->MouseStart(left, top);
    pressIndex = static_cast<int>(page->nodes.size());
    BeginCapture();
    cur_->MouseMove(left + w, top + h);
    return FinishCurrent(left + w, top + h);
}

Repaint BoardCore::OnLButtonDblClk(int x, int y)
{
    BoardTool* tool = CurrentTool();
    if (tool && tool->DblClick(*this, x, y))
        return {};
    // The node's address stays out of the log; whether there is one is enough.
    char line[256];
    std::snprintf(line, sizeof line, "!!!!!!!!!!!!!!!!!!!!!!!!!! OnLButtonDblClk m_style=%d, m_node_cur=%x", Style(),
                  cur_ ? 1 : 0);
    WriteLog(line);
    return {};
}

Repaint BoardCore::EndGesture()
{
    if (!capturing_)
        return {};
    BoardTool* tool = CurrentTool();
    Repaint r =
        tool ? tool->Release(*this, lastPoint_.x(), lastPoint_.y()) : FinishCurrent(lastPoint_.x(), lastPoint_.y());
    if (capturing_) {
        EndCapture();
        if (cur_ && !curInPage_)
            DropCurrent();
        r |= Repaint::Of(Repaint::All);
    }
    return r;
}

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
    if (SelectedNode) {
        SelectedNode->Deselect();
        DropCurrent();
        lastOp = kLastOpNone;
        r |= Repaint::Of(Repaint::All);
    }
    Emit(r);
}

Repaint BoardCore::CommitText()
{
    Node_Text* t = Node_Text::EditingText();
    if (!t)
        return {};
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
    lastOp = kLastOpNone;
    return Emit(Repaint::Of(Repaint::All));
}

void BoardCore::TextFontChanged(const LOGFONTW& font)
{
    NodeBase* target = Node_Text::EditingText();
    if (!target && cur_ && cur_->GetType() == kText)
        target = cur_;
    if (target)
        target->SetFont(font);
}

void BoardCore::TextColorChanged(COLORREF color)
{
    NodeBase* target = Node_Text::EditingText();
    if (!target && cur_ && cur_->GetType() == kText)
        target = cur_;
    if (target)
        target->SetTextColor(color);
}

void BoardCore::SetType(int style)
{
    BoardTool* tool = CurrentTool();
    if (tool && tool->KeepsNodeBetweenPresses() && cur_) {
        // An unfinished polygon is discarded.
        EndCapture();
        DropCurrent();
        Emit(Repaint::Of(Repaint::All));
    }
    type = style;
    host_->StyleChanged(style);
}

Repaint BoardCore::PageStep(bool redo)
{
    if (!host_->IsBoardVisible())
        return {};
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
    case kUndo:
        return PageStep(false);
    case kRedo:
        return PageStep(true);
    case kPreviousPage:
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
            r = CancelCurrent();
            page->ClearPage();
            page->redoOps.clear();
            lastOp = kLastOpNone;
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
    text = path;
    SetType(kPicture);
    if (deferred)
        return;
    BoardPage* page = CurPage();
    if (!page || capturing_)
        return;
    std::unique_ptr<NodeBase> node = MakeNode(kPicture);
    if (!node)
        return;
    Repaint r;
    if (SelectedNode && SelectedNode->GetType() == kPicture)
        r = Repaint::Of(Repaint::All);
    ClearRedo();
    // A paste lies at the picture's own size.
    const QSize s = node->GetDisplaySize();
    Follow(std::move(node), false);
    if (s.width() > 0 && s.height() > 0) {
        const QSize screen = BoardScreenSize();
        r |= PlacePicture(screen.width() / 2, screen.height() / 2, s.width(), s.height());
    } else {
        DropCurrent();
    }
    Emit(r);
}

void BoardCore::PasteCopyImage(int px, int py)
{
    BoardPage* page = CurPage();
    if (!page || capturing_)
        return;
    const LoadedPicture loaded = LoadForBoard(copyImagePath);
    if (!loaded.Ok())
        return;
    std::unique_ptr<NodeBase> node(CreateNode(color, copyImagePath, kPicture, width));
    if (!node)
        return;
    // A paste lies at the picture's own size.
    const QSize s = loaded.size;
    type = kPicture;
    host_->StyleChanged(kPicture);
    text.clear();
    ClearRedo();
    Follow(std::move(node), false);
    Repaint r = PlacePicture(px, py, s.width(), s.height());
    lastOp = kLastOpNone;
    Emit(r |= Repaint::Of(Repaint::All));
}

void BoardCore::FreeAll()
{
    CancelCurrent();
    SelectedNode = nullptr;
    lists_[1].Free();
    lists_[0].Free();
    Emit(Repaint::Of(Repaint::All));
}
