/*
 * Feeds the dialog's mouse events to MoveDlg and then on to QDialog. The strip is checked for the
 * press alone, because a drag may move or end anywhere; moves are passed on whether or not a
 * button is down.
 */
#include "DragStripDlg.h"

#include <QMouseEvent>

void DragStripDlg::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton && InDragStrip(pt))
        OnLButtonDown(pt.x(), pt.y());
    QDialog::mousePressEvent(e);
}

void DragStripDlg::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    OnMouseMove(pt.x(), pt.y());
    QDialog::mouseMoveEvent(e);
}

void DragStripDlg::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        OnLButtonUp(pt.x(), pt.y());
    QDialog::mouseReleaseEvent(e);
}
