#include "Tool_Pan.h"

#include "BoardCore.h"
#include "NodeType.h"

Repaint Tool_Pan::Press(BoardCore& board, int x, int y)
{
    board.panStart = board.panLast = QPoint(x, y);
    board.BeginCapture();
    return {};
}

Repaint Tool_Pan::Move(BoardCore& board, int x, int y)
{
    board.Offset(x - board.panLast.x(), y - board.panLast.y(), false);
    board.panLast = QPoint(x, y);
    return Repaint::Of(Repaint::All);
}

Repaint Tool_Pan::Release(BoardCore& board, int x, int y)
{
    board.EndCapture();
    BoardPage* page = board.CurPage();
    if (!page)
        return {};
    const int dx = x - board.panLast.x(), dy = y - board.panLast.y();
    board.Offset(dx, dy, true);
    board.panLast = QPoint(x, y);
    // A pan that ends where it started leaves nothing to undo.
    if (QPoint(x, y) != board.panStart) {
        page->PushPageOp(kPagePan, {board.panStart.x(), board.panStart.y()}, {x, y});
        board.lastOp = kLastOpPanned;
    }
    return Repaint::Of(dx != 0 || dy != 0 ? Repaint::All : Repaint::Current);
}
