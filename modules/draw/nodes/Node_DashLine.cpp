/*
 * Draws a dashed line between the two drag points, with hit region and bounds taken from the same
 * points and width.
 */
#include "Node_DashLine.h"

#include <QPainter>

void Node_DashLine::Draw(QPainter& p, const DrawContext&)
{
    if (hidden)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen = ShapePen(color, width);
    // A line without length has no room for dashes, so it becomes one point.
    if (x1 == x2 && y1 == y2) {
        p.setPen(pen);
        p.drawPoint(QPointF(x1, y1));
    } else {
        // Dashes three widths long, gaps one width, round dash caps.
        pen.setDashPattern({3, 1});
        p.setPen(pen);
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    p.restore();
}

void Node_DashLine::UpdateGeometry()
{
    LineRegion(x1, y1, x2, y2, width);
}

QRect Node_DashLine::Bounds() const
{
    return SpanBounds(QPoint(x1, y1), QPoint(x2, y2), width);
}
