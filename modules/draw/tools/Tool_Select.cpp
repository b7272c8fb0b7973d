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
        const int r = node->HitTest(x, y);
        if (IsGrab(r)) {
            board.Grab(i, x, y);
            return Repaint::Of(Repaint::All);
        }
        if (r == kHitClose) {
            SelectedNode = nullptr;
            node->MouseStart(x, y);
            page->PushPageOp(kPageDelete, {i}, {i});
            board.lastOp = kLastOpDeleted;
            board.ClearRedo();
            return Repaint::Of(Repaint::All);
        }
        if (r == kHitOnAreaEraser)
            return {};
    }
    if (SelectedNode) {
        SelectedNode = nullptr;
        board.lastOp = kLastOpNone;
        return Repaint::Of(Repaint::All);
    }
    return {};
}
