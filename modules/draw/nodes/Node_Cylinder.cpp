/*
 * Draws a cylinder from the two drag points and builds its hit region from two side bands and two
 * ellipse rings. Draw and Bounds recompute the shape from the points, while UpdateGeometry stores
 * it together with the region.
 */
#include "Node_Cylinder.h"

#include <QPainter>

void Node_Cylinder::Draw(QPainter& p, const DrawContext&)
{
    if (hidden)
        return;
    const teach::CylinderShape s = teach::Cylinder(QPoint(x1, y1), QPoint(x2, y2));
    p.save();
    p.setBrush(Qt::NoBrush);
    // The far half of the bottom: from its right end over the top to its
    // left end, anticlockwise on the screen.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // Qt counts arc angles in sixteenths of a degree from three o'clock, so 180 * 16 = 2880 is
    // half a turn.
    p.drawArc(s.bottom, 0, 180 * 16);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(ShapePen(color, width, Qt::RoundJoin));
    p.drawLine(s.corners[0], s.corners[3]);
    p.drawLine(s.corners[1], s.corners[2]);
    p.drawArc(s.top, 0, 360 * 16);
    // The near half, clockwise on the screen.
    p.drawArc(s.bottom, 0, -180 * 16);
    p.restore();
}

void Node_Cylinder::UpdateGeometry()
{
    shape = teach::Cylinder(QPoint(x1, y1), QPoint(x2, y2));
    QRegion all(QRect(-1, -1, 1, 1));
    const auto& c = shape.corners;
    all = all.united(LineBand(c[0].x(), c[0].y(), c[3].x(), c[3].y(), width));
    all = all.united(LineBand(c[1].x(), c[1].y(), c[2].x(), c[2].y(), width));
    for (const QRect& r : {shape.top, shape.bottom}) {
        // RingRegion leaves its result in region, so the member is scratch space here and receives
        // the full union only after the loop.
        RingRegion(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), width);
        all = all.united(*region);
    }
    region = all;
}

QRect Node_Cylinder::Bounds() const
{
    const teach::CylinderShape s = teach::Cylinder(QPoint(x1, y1), QPoint(x2, y2));
    // The far corner uses left + width because QRect::right() is one less than that sum.
    return SpanBounds(QPoint(s.top.left(), s.top.top()),
                      QPoint(s.bottom.left() + s.bottom.width(), s.bottom.top() + s.bottom.height()), width);
}
