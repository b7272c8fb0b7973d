/*
 * Paints a freehand stroke as dashes through its points, or as a single round point when the
 * stroke counts as a dot. Fewer than two points paint nothing.
 */
#include "Node_Dash.h"

#include <QPainter>
#include <QPainterPath>

void Node_Dash::Draw(QPainter& p, const DrawContext&)
{
    if (hidden || points.size() < 2)
        return;
    QPainterPath path(QPointF(points[0].x, points[0].y));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(QPointF(points[i].x, points[i].y));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    if (IsDot()) {
        p.setPen(QPen(ToQColor(color), static_cast<qreal>(width), Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(path.elementAt(0));
    } else {
        // Qt measures this dash pattern in pen widths, so a thicker stroke gets longer dashes.
        p.setPen(QPen(ToQColor(color), static_cast<qreal>(width), Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    p.restore();
}
