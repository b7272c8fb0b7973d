/*
 * Draws a solid line between the two drag points and derives the hit region and bounds from them.
 */
#include "Node_Line.h"

#include <QPainter>

void Node_Line::Draw(QPainter& p, const DrawContext&)
{
    if (hidden)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(ShapePen(color, width));
    // Equal end points still leave a visible mark.
    if (x1 == x2 && y1 == y2)
        p.drawPoint(QPointF(x1, y1));
    else
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    p.restore();
}

void Node_Line::UpdateGeometry()
{
    LineRegion(x1, y1, x2, y2, width);
}

QRect Node_Line::Bounds() const
{
    return SpanBounds(QPoint(x1, y1), QPoint(x2, y2), width);
}
