/*
 * Derives a set square from its two points, maxLength and the thirty flag, for hit testing, bounds
 * and painting alike. Only the outline depends on thirty; the scale does not.
 */
#include "Node_Triangular.h"

#include <QPainter>

Node_Triangular::Node_Triangular(bool thirtyDegrees)
    : maxLength(DrawContext{}.screen.width()), secondLeg(thirtyDegrees ? 0.0 : 80.0), thirty(thirtyDegrees)
{
}

teach::SetSquareShape Node_Triangular::Shape() const
{
    return teach::SetSquare(QPoint(x1, y1), QPoint(x2, y2), maxLength, thirty);
}

void Node_Triangular::UpdateGeometry()
{
    const teach::SetSquareShape s = Shape();
    // An empty shape has no usable leg, so the last one is kept, at first 0 or 80.
    if (!s.empty)
        secondLeg = s.secondLeg;
    SetRegions(s.empty, PolygonOf(s.corners), s.close, s.rotate);
}

QRect Node_Triangular::Bounds() const
{
    return Shape().bounds;
}

void Node_Triangular::Draw(QPainter& p, const DrawContext&)
{
    if (hidden || Empty())
        return;
    const teach::SetSquareShape s = Shape();
    if (s.empty)
        return;
    DrawScaledOutline(p, teach::EdgeScale(QPoint(x1, y1), QPoint(x2, y2), maxLength, true), PolygonOf(s.corners),
                      s.close, s.rotate);
}
