#include "Tool_Select.h"

#include "BoardCore.h"
#include "NodeType.h"

namespace {
bool IsGrab(int r)
{
    return r == kHitMove || r == kHitTransform || r == kHitEdit || r == kHitArc;
}
} // namespace

Repaint Tool_Select::Press(BoardCore& board, int x, int y)
{
    BoardPage* page = board.CurPage();
    for (int i = static_cast<int>(page->nodes.size()) - 1; i >= 0; --i) {
        NodeBase* node = page->nodes[i].get();
        if (!node)
            continue;
        // Only a node of this board's selection can be selected: the hit
        // test reads it without joining every node.
        const int r = node->HitTest(x, y);
        if (IsGrab(r)) {
            // The node leaves the list while it is dragged.
            board.Follow(std::move(page->nodes[i]));
            grabIndex_ = i;
            grabDepth_ = node->undoOps.size();
            node->MouseStart(x, y);
            board.BeginCapture();
            board.ClearRedo();
            return Repaint::Of(Repaint::All);
        }
        if (r == kHitClose) {
            board.Select(nullptr);
            board.Adopt(*node);
            node->MouseStart(x, y);
            page->PushPageOp(kPageDelete, {i}, {i});
            board.ClearRedo();
            return Repaint::Of(Repaint::All);
        }
        if (r == kHitOnAreaEraser)
            return {};
    }
    if (board.Selected()) {
        board.Select(nullptr);
        return Repaint::Of(Repaint::All);
    }
    return {};
}

Repaint Tool_Select::Release(BoardCore& board, int x, int y)
{
    NodeBase* node = board.Current();
    if (!board.Capturing() || !node || !board.OwnsCurrent())
        return BoardTool::Release(board, x, y);
    Repaint r = board.FinishGrabbed(x, y, grabIndex_, grabDepth_);
    if (board.Capturing() || !board.CurPage())
        return r; // the node goes on, or went with its page
    // A node the drag drew lies in the page record of the drag, if any.
    const bool changed = node->undoOps.size() > grabDepth_;
    if (std::unique_ptr<NodeBase> drawn = node->TakeDrawn(board.Pen().picture))
        r |= board.AppendDrawn(std::move(drawn), changed);
    return r;
}
