/*
 * Strokes a one-pixel grey rectangle along the edge of the owner, or of a given size, and restores
 * the painter's state afterwards.
 */
#include "FrameDlg.h"

#include <QPainter>
#include <QWidget>

void FrameDlg::DrawFrame(QPainter& p) const
{
    DrawFrame(p, frameOwner_->size());
}

void FrameDlg::DrawFrame(QPainter& p, QSize client)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0xBF, 0xBF, 0xBF), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // An outline reaches one pixel beyond its size, so a width of 100 needs 99 to end at pixel 99.
    p.drawRect(0, 0, client.width() - 1, client.height() - 1);
    p.restore();
}
