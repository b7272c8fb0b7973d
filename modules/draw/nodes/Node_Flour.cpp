/*
 * Paints a stroke by combining its pixels with those already on the page.
 */
#include "Node_Flour.h"

#include <QPainter>
#include <QPolygon>

void Node_Flour::Draw(QPainter& p, const DrawContext&)
{
    if (hidden || points.size() < 2)
        return;
    QPolygon line;
    for (const PenPoint& pt : points)
        line << QPoint(pt.x, pt.y);
    p.save();
    // A raster operation needs plain, unsmoothed pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    // A bitwise AND gives the same result when repeated, so a stroke crossing itself in one colour
    // does not darken.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(QPen(ToQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (IsDot())
        p.drawPoint(line[0]);
    else
        p.drawPolyline(line);
    p.restore();
}
