/*
 * Each event moves the page by the distance from the previous one, so the steps add up to the
 * whole path, while the release records one operation from the press point to the end point.
 */
#include "Tool_Pan.h"

#include "BoardCore.h"
#include "NodeType.h"

Repaint Tool_Pan::Press(BoardCore& board, int x, int y)
{
    start_ = last_ = QPoint(x, y);
    board.BeginCapture();
    return {};
}

Repaint Tool_Pan::Move(BoardCore& board, int x, int y)
{
    board.Offset(x - last_.x(), y - last_.y(), false);
    last_ = QPoint(x, y);
    return Repaint::Of(Repaint::All);
}

Repaint Tool_Pan::Release(BoardCore& board, int x, int y)
{
    board.EndCapture();
    BoardPage* page = board.CurPage();
    if (!page)
        return {};
    // Only the stretch since the last move is left: a pan from 10 through 40 to 45 gives dx 5.
    const int dx = x - last_.x(), dy = y - last_.y();
    board.Offset(dx, dy, true);
    last_ = QPoint(x, y);
    // A pan that ends where it started leaves nothing to undo.
    if (QPoint(x, y) != start_)
        page->PushPageOp(kPagePan, {start_.x(), start_.y()}, {x, y});
    return Repaint::Of(dx != 0 || dy != 0 ? Repaint::All : Repaint::Current);
}
