/*
 * Draws the outline of an ellipse in the box between the two drag corners, and passes the same
 * corners to RingRegion and SpanBounds for its region and bounds. Only Draw sorts them.
 */
#include "Node_Ellipse.h"

#include <QPainter>

#include <algorithm>

void Node_Ellipse::Draw(QPainter& p, const DrawContext&)
{
    if (hidden)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(ShapePen(color, width));
    p.setBrush(Qt::NoBrush);
    const QRectF box(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
    // A click gives a dot; a flat box, such as (10, 20) to (80, 20), gives a line.
    if (box.width() == 0 && box.height() == 0)
        p.drawPoint(box.topLeft());
    else if (box.isEmpty())
        p.drawLine(box.topLeft(), box.bottomRight());
    else
        p.drawEllipse(box);
    p.restore();
}

void Node_Ellipse::UpdateGeometry()
{
    // The drag's own order: a leftward drag gets the narrowest band.
    RingRegion(x1, y1, x2, y2);
}

QRect Node_Ellipse::Bounds() const
{
    return SpanBounds(QPoint(x1, y1), QPoint(x2, y2), width);
}
