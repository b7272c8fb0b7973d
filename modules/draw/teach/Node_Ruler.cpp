/*
 * Derives the ruler's outline, hit regions and bounds afresh from its two points and maxLength,
 * and paints from the same values, so scale and outline agree as long as both are given the same
 * maxLength.
 */
#include "Node_Ruler.h"

#include <QPainter>

Node_Ruler::Node_Ruler() : maxLength(DrawContext{}.screen.width()) {}

teach::RulerShape Node_Ruler::Shape() const
{
    return teach::Ruler(QPoint(x1, y1), QPoint(x2, y2), maxLength);
}

void Node_Ruler::UpdateGeometry()
{
    const teach::RulerShape s = Shape();
    SetRegions(s.empty, PolygonOf(s.corners), s.close, s.rotate);
}

QRect Node_Ruler::Bounds() const
{
    return Shape().bounds;
}

void Node_Ruler::Draw(QPainter& p, const DrawContext&)
{
    if (hidden || Empty())
        return;
    const teach::RulerShape s = Shape();
    if (s.empty)
        return;
    DrawScaledOutline(p, teach::EdgeScale(QPoint(x1, y1), QPoint(x2, y2), maxLength, false), PolygonOf(s.corners),
                      s.close, s.rotate);
}
