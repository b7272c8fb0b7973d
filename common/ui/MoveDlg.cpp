#include "MoveDlg.h"

#include <QWidget>

// Qt keeps delivering mouse moves to the widget that took the press, which
// stands for the mouse capture.
void MoveDlg::OnLButtonDown(int x, int y)
{
    if (!movable_)
        return;
    dragging_ = true;
    const QPoint origin = moveOwner_->geometry().topLeft();
    lastX_ = origin.x() + x;
    lastY_ = origin.y() + y;
}

void MoveDlg::MoveTo(int x, int y)
{
    const QPoint origin = moveOwner_->geometry().topLeft();
    const QPoint now(origin.x() + x, origin.y() + y);
    moveOwner_->move(origin + now - QPoint(lastX_, lastY_));
    lastX_ = now.x();
    lastY_ = now.y();
}

void MoveDlg::OnMouseMove(int x, int y)
{
    if (dragging_)
        MoveTo(x, y);
}

void MoveDlg::OnLButtonUp(int x, int y)
{
    if (!dragging_)
        return;
    MoveTo(x, y);
    lastX_ = -1;
    lastY_ = -1;
    dragging_ = false;
}
