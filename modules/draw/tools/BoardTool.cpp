/*
 * Supplies what a tool does unless it overrides it: moves go to the current node, a release ends
 * the gesture empty, and a double click is never reported as a press.
 */
#include "BoardTool.h"

#include "BoardCore.h"

Repaint BoardTool::Move(BoardCore& board, int x, int y)
{
    if (NodeBase* cur = board.Current()) {
        cur->MouseMove(x, y);
        return Repaint::Of(Repaint::Current);
    }
    return {};
}

Repaint BoardTool::Release(BoardCore& board, int x, int y)
{
    board.EndGestureEmpty();
    return {};
}

bool BoardTool::DblClick(BoardCore& board, int x, int y)
{
    NodeBase* cur = board.Current();
    if (cur && cur->StaysCurrentInPage())
        cur->DblClick(x, y);
    return false;
}
