#include "BoardTool.h"

#include "BoardCore.h"
#include "NodeType.h"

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
    return board.FinishCurrent(x, y);
}

bool BoardTool::DblClick(BoardCore& board, int x, int y)
{
    NodeBase* cur = board.Current();
    if (cur && cur->GetType() == kText)
        cur->DblClick(x, y);
    return false;
}
