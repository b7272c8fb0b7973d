/*
 * Turns mouse input and board commands into changes of the pages, which sit in two lists chosen by
 * boardState_. A press creates a node or grabs one, moves are passed on to it, and the release
 * puts it into the page with an undo record. cur_, curInPage_, curGrabbed_ and capturing_ hold the
 * state of that gesture between calls. Commands such as undo, page changes and switching lists
 * therefore finish or drop the gesture first. The host is told when to capture the mouse and when
 * to repaint.
 */
#include "BoardCore.h"

#include <QFileInfo>
#include <QImageReader>

#include <cstdio>

#include "BoardGlobals.h"
#include "LogWriter.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "SysMessages.h"

namespace {
// Hit results that start a drag. OnLButtonDown handles 3 (delete) and -1 (stop searching) itself.
bool IsGrabResult(int r)
{
    return r == 1 || r == 2 || r == 4 || r == 10;
}

// Size of a picture file, or an empty size when it cannot be read.
QSize PictureSize(const QString& path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    QSize s = reader.size();
    // When the reader cannot tell the size beforehand, the whole picture is decoded to find it.
    if (!s.isValid() && reader.canRead())
        s = reader.read().size();
    return s.isValid() && s.width() > 0 && s.height() > 0 ? s : QSize();
}
} // namespace

BoardCore::BoardCore()
{
    // The board's own NodeBase part holds its settings: style 1 (pencil).
    state = 0;
}

BoardCore::~BoardCore()
{
    // Frees a node that has not reached a page.
    SetCurrent(nullptr, false);
}

BoardPage* BoardCore::CurPage() const
{
    return (boardState_ == 0 ? lists_[0] : lists_[1]).Current();
}

// Replaces the current node and settles ownership: while curInPage_ is false the board owns cur_
// and deletes it here, otherwise the node is just let go. Passing the same node again does not
// delete it.
void BoardCore::SetCurrent(NodeBase* node, bool inPage)
{
    if (cur_ && !curInPage_ && cur_ != node) {
        // Clears the selection first, so that it does not point to a deleted node.
        if (SelectedNode == cur_)
            SelectedNode = nullptr;
        delete cur_;
    }
    cur_ = node;
    curInPage_ = inPage;
    curGrabbed_ = false;
}

void BoardCore::OnLButtonDown(int x, int y)
{
    // A polygon is built over several presses, so its node and the capture must survive from one
    // press to the next. Other styles ignore a press during a gesture.
    if (Style() != kPolygon) {
        if (capturing_)
            return;
        SetCurrent(nullptr, false);
    }
    lastOp = 1000;
    pressIndex = 0;
    lastPoint_ = QPoint(x, y);
    if (MainWindow)
        plat::SendMessage(MainWindow, WM_BOARD_CLICKED, 0, 0);
    BoardPage* page = CurPage();
    if (page && Style() == kSelect) {
        // Runs from the end because later nodes lie on top, so the uppermost node under the
        // pointer answers first.
        int i = static_cast<int>(page->nodes.size()) - 1;
        for (; i >= 0; --i) {
            NodeBase* node = page->nodes[i];
            if (!node)
                continue;
            const int r = node->HitTest(x, y);
            if (IsGrabResult(r)) {
                SetCurrent(node, false);
                curGrabbed_ = true;
                // FinishRelease compares the node's undo count with this depth to see whether the
                // grab changed anything.
                pressDepth_ = node->undoOps.size();
                node->MouseStart(x, y);
                pressIndex = i;
                // The board owns the node while it is dragged. Its slot stays as a null entry, so
                // the indexes of the other nodes do not shift.
                page->nodes[i] = nullptr;
                capturing_ = true;
                host_->Capture();
                ClearRedo();
                host_->Invalidate(true);
                break;
            }
            if (r == 3) {
                SelectedNode = nullptr;
                node->MouseStart(x, y);
                capturing_ = false;
                page->PushPageOp(kPageDelete, {i}, {i});
                lastOp = 3;
                ClearRedo();
                host_->Invalidate(true);
                break;
            }
            if (r == -1)
                break;
        }
        // i is below 0 only if no node ended the search, so a press on empty board clears the
        // selection while a result of -1 keeps it.
        if (i < 0 && SelectedNode) {
            SelectedNode = nullptr;
            lastOp = 1000;
            host_->Invalidate(true);
        }
    } else if (page && Style() == kPan) {
        panStart = panLast = QPoint(x, y);
        capturing_ = true;
        host_->Capture();
    } else if (page) {
        bool repaint = false;
        // Later presses of a polygon arrive with the capture still on and go to the existing node.
        if (!capturing_) {
            NodeBase* node = CreateNode(color, text, Style(), width);
            if (node) {
                repaint = SelectedNode && SelectedNode->GetType() == kPicture;
                text.clear();
                ClearRedo();
                SetCurrent(node, false);
                pressDepth_ = 0;
            }
        }
        if (cur_ && !curInPage_) {
            // text may hold the path left by a deferred InsertPicture; the picture is then centred
            // on this press and finished at once.
            if (Style() == kPicture) {
                const QSize s = cur_->GetDisplaySize();
                if (s.width() > 0 && s.height() > 0)
                    PlacePicture(x, y, s.width(), s.height());
                else
                    SetCurrent(nullptr, false);
            } else {
                pressIndex = static_cast<int>(page->nodes.size());
                // A polygon answers -1 when this press completes it, so it goes into the page here
                // without waiting for a release.
                if (cur_->MouseStart(x, y) == -1 && cur_->GetType() == kPolygon) {
                    page->nodes.push_back(cur_);
                    page->PushPageOp(kPageAppend, {pressIndex}, {static_cast<int>(page->nodes.size()) - 1});
                    lastOp = 999;
                    host_->ReleaseCapture();
                    capturing_ = false;
                    host_->Invalidate(true);
                    // Must come before SetCurrent, which would otherwise delete the node the page
                    // now holds.
                    curInPage_ = true;
                    SetCurrent(nullptr, false);
                } else {
                    capturing_ = true;
                    host_->Capture();
                }
            }
        }
        if (repaint)
            host_->Invalidate(true);
    }
    WriteLog("OnLButtonDown");
}

// Plays a whole gesture, pressing at the top left corner and releasing at the bottom right. A
// 200x100 picture centred on (400, 300) runs from (300, 250) to (500, 350).
void BoardCore::PlacePicture(int cx, int cy, int w, int h)
{
    BoardPage* page = CurPage();
    if (!page || !cur_)
        return;
    cur_->MouseStart(cx - w / 2, cy - h / 2);
    // OnMouseMove and FinishRelease return at once unless this is set.
    capturing_ = true;
    pressIndex = static_cast<int>(page->nodes.size());
    host_->Capture();
    OnMouseMove(cx + w / 2, cy + h / 2);
    FinishRelease(cx + w / 2, cy + h / 2);
}

void BoardCore::OnMouseMove(int x, int y)
{
    if (!capturing_)
        return;
    lastPoint_ = QPoint(x, y);
    if (cur_) {
        cur_->MouseMove(x, y);
    } else if (Style() == kPan) {
        // Moves the nodes by the step since the last event, so the steps add up to the whole pan.
        Offset(x - panLast.x(), y - panLast.y(), false);
        panLast = QPoint(x, y);
        host_->Invalidate(true);
    }
    host_->Invalidate(false);
}

void BoardCore::OnLButtonUp(int x, int y)
{
    FinishRelease(x, y);
    WriteLog("OnLButtonUp");
}

// Ends the gesture: a pan is recorded, while a node goes into the page, with an undo record if it
// is new or was changed. Also called by PlacePicture, PasteCopyImage and EndGesture, without a
// real mouse release.
void BoardCore::FinishRelease(int x, int y)
{
    if (!capturing_)
        return;
    BoardPage* page = CurPage();
    if (!cur_) {
        host_->ReleaseCapture();
        capturing_ = false;
        if (Style() == kPan && page) {
            const int dx = x - panLast.x(), dy = y - panLast.y();
            Offset(dx, dy, true);
            panLast = QPoint(x, y);
            // A pan that ends where it started leaves nothing to undo.
            if (QPoint(x, y) != panStart) {
                page->PushPageOp(kPagePan, {panStart.x(), panStart.y()}, {x, y});
                lastOp = 6;
            }
            host_->Invalidate(dx != 0 || dy != 0);
        }
        return;
    }
    // A nonzero answer means the node is not finished, so the capture and the current node stay.
    if (cur_->MouseEnd(x, y) != 0)
        return;
    host_->ReleaseCapture();
    NodeBase* node = cur_;
    const int t = node->GetType();
    if (!page) {
        // The page went away during the gesture: nothing to add the node to.
        capturing_ = false;
        SetCurrent(nullptr, false);
        host_->Invalidate(true);
        return;
    }
    // A new node counts as changed; a grabbed one only if it gained undo records since the press.
    const bool changed = !curGrabbed_ || node->undoOps.size() > pressDepth_;
    const int slot = pressIndex;
    const bool slotFree = slot >= 0 && slot < static_cast<int>(page->nodes.size()) && !page->nodes[slot];
    if (curGrabbed_ && !changed && slotFree) {
        // A grab that changed nothing goes back to its place without a record.
        page->nodes[slot] = node;
        lastOp = 1000;
    } else {
        // A changed node moves to the top and its old slot stays null. Grabbed from slot 2 of a
        // page with 5 entries, it lands at index 5 and the record holds {2} and {5}.
        page->nodes.push_back(node);
        const int at = static_cast<int>(page->nodes.size()) - 1;
        if (changed)
            page->PushPageOp(kPageAppend, {slot}, {at});
        lastOp = changed ? 999 : 1000;
    }
    curInPage_ = true;
    curGrabbed_ = false;
    // A text node stays current after the release, so that a double click can still reach it.
    if (t != kText)
        SetCurrent(nullptr, false);
    if (t >= kRuler && t <= kPicture)
        SetType(kSelect);
    capturing_ = false;
    host_->Invalidate(true);
}

void BoardCore::OnLButtonDblClk(int x, int y)
{
    if (cur_ && cur_->GetType() == kText) {
        cur_->DblClick(x, y);
    } else if (Style() == kPencil) {
        WriteLog("======================== OnLButtonDblClk");
        // The double click is treated as a press, so a pencil stroke begun in quick succession
        // still starts.
        OnLButtonDown(x, y);
        return;
    }
    // The node's address stays out of the log; whether there is one is enough.
    char line[256];
    std::snprintf(line, sizeof line, "!!!!!!!!!!!!!!!!!!!!!!!!!! OnLButtonDblClk m_style=%d, m_node_cur=%x", Style(),
                  cur_ ? 1 : 0);
    WriteLog(line);
}

// Finishes an open gesture as if the button were released at the last known point.
void BoardCore::EndGesture()
{
    if (!capturing_)
        return;
    FinishRelease(lastPoint_.x(), lastPoint_.y());
    // Still capturing means that the node refused to end, as an incomplete polygon may; it is then
    // discarded.
    if (capturing_) {
        host_->ReleaseCapture();
        capturing_ = false;
        if (cur_ && !curInPage_)
            SetCurrent(nullptr, false);
        host_->Invalidate(true);
    }
}

void BoardCore::DropCurrent()
{
    EndGesture();
    SetCurrent(nullptr, false);
}

void BoardCore::DropSelection()
{
    EndGesture();
    // Tested after EndGesture, which may delete the selected node and clear the pointer.
    if (SelectedNode) {
        SelectedNode->Deselect();
        SetCurrent(nullptr, false);
        lastOp = 1000;
        host_->Invalidate(true);
    }
}

void BoardCore::SetType(int style)
{
    // Changing the style discards a polygon that is still being drawn.
    if (Style() == kPolygon && cur_) {
        host_->ReleaseCapture();
        capturing_ = false;
        host_->Invalidate(true);
        SetCurrent(nullptr, false);
    }
    type = style;
    host_->StyleChanged(style);
}

void BoardCore::Undo()
{
    if (!host_->IsBoardVisible())
        return;
    // A stroke in progress is ended first. If it could be finished, it already has a record and is
    // what the undo takes back.
    DropCurrent();
    if (BoardPage* page = CurPage())
        page->PageUndo();
    host_->Invalidate(true);
}

void BoardCore::Redo()
{
    if (!host_->IsBoardVisible())
        return;
    DropCurrent();
    if (BoardPage* page = CurPage())
        page->PageRedo();
    host_->Invalidate(true);
}

void BoardCore::ClearRedo()
{
    if (BoardPage* page = CurPage())
        page->redoOps.clear();
}

// Null entries left by grabs are skipped. A pan passes false for its intermediate steps and true
// for the last.
void BoardCore::Offset(int dx, int dy, bool update)
{
    if (BoardPage* page = CurPage())
        for (NodeBase* n : page->nodes)
            if (n)
                n->Offset(dx, dy, update);
}

void BoardCore::BoardFunc(int code)
{
    PageList& list = List(boardState_);
    switch (code) {
    case 0:
        Undo();
        break;
    case 1:
        Redo();
        break;
    case 2:
        DropCurrent();
        list.PreviousPage();
        host_->Invalidate(true);
        break;
    case 3:
        if (!CurPage())
            break;
        DropCurrent();
        list.NextPage();
        host_->Invalidate(true);
        break;
    case 4:
        if (BoardPage* page = CurPage()) {
            DropCurrent();
            page->ClearPage();
            page->redoOps.clear();
            lastOp = 1000;
            host_->Invalidate(true);
        }
        break;
    case 5:
        DropCurrent();
        list.AppendPage();
        break;
    default:
        break;
    }
}

void BoardCore::SelectPageList(int state)
{
    if (state == boardState_)
        return;
    // Must run before boardState_ changes, because finishing a gesture adds the node to CurPage(),
    // which depends on it.
    DropCurrent();
    boardState_ = state;
    host_->Invalidate(true);
}

// Accepts four file types by their extension. When deferred, it only stores the path and style,
// and the next press places the picture; otherwise the picture goes to the middle of the screen at
// once.
void BoardCore::InsertPicture(const QString& path, bool deferred)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != "jpg" && ext != "bmp" && ext != "jpeg" && ext != "png")
        return;
    // A picture that cannot be read changes nothing.
    if (PictureSize(path).isEmpty()) {
        WriteLog("InsertPicture: cannot read the picture");
        return;
    }
    text = path;
    SetType(kPicture);
    if (deferred)
        return;
    BoardPage* page = CurPage();
    if (!page || capturing_)
        return;
    NodeBase* node = CreateNode(color, text, kPicture, width);
    if (!node)
        return;
    const bool repaint = SelectedNode && SelectedNode->GetType() == kPicture;
    ClearRedo();
    SetCurrent(node, false);
    pressDepth_ = 0;
    if (repaint)
        host_->Invalidate(true);
    // Without a usable size the picture cannot be placed, and SetCurrent deletes the new node
    // again.
    const QSize s = node->GetDisplaySize();
    if (s.width() > 0 && s.height() > 0) {
        const QSize screen = BoardScreenSize();
        PlacePicture(screen.width() / 2, screen.height() / 2, s.width(), s.height());
    } else {
        SetCurrent(nullptr, false);
    }
}

// Places the copied picture centred on (px, py), using the size read from the file. It does
// nothing during a gesture, without a page or when the file cannot be read.
void BoardCore::PasteCopyImage(int px, int py)
{
    BoardPage* page = CurPage();
    if (!page || capturing_)
        return;
    const QSize s = PictureSize(copyImagePath);
    if (s.isEmpty())
        return;
    NodeBase* node = CreateNode(color, copyImagePath, kPicture, width);
    if (!node)
        return;
    type = kPicture;
    host_->StyleChanged(kPicture);
    text.clear();
    ClearRedo();
    SetCurrent(node, false);
    pressDepth_ = 0;
    const int w = s.width(), h = s.height();
    node->MouseStart(px - w / 2, py - h / 2);
    // Set before the simulated move and release, which would otherwise be ignored.
    capturing_ = true;
    host_->Capture();
    pressIndex = static_cast<int>(page->nodes.size());
    host_->Invalidate(true);
    OnMouseMove(px + w / 2, py + h / 2);
    FinishRelease(px + w / 2, py + h / 2);
    // Replaces the value that FinishRelease has just set, so a paste does not leave 999 behind.
    lastOp = 1000;
}

void BoardCore::FreeAll()
{
    // Goes first, while the pages still exist, since ending a gesture may put a node into one. The
    // selection is cleared before the lists are freed, so it cannot outlast its node.
    DropCurrent();
    SelectedNode = nullptr;
    lists_[1].Free();
    lists_[0].Free();
    BackgroundImage.reset();
}
