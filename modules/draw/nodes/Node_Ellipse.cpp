#include "Node_Ellipse.h"

void Node_Ellipse::Draw(QPainter& p, const DrawContext&)
{
    if (!hidden)
        DrawSpanned(p, ShapePen(color, width), QPoint(x1, y1), QPoint(x2, y2), true);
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
