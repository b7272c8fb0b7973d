#include "Node_Circle.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// A double as an int, truncated; NaN and values beyond int become 0.
int Trunc(double v)
{
    if (!std::isfinite(v) || v > 1e9 || v < -1e9)
        return 0;
    return static_cast<int>(v);
}
} // namespace

QRect Node_Circle::Box() const
{
    const int left = Trunc(x1 - radius), top = Trunc(y1 - radius);
    return QRect(left, top, Trunc(radius + x1) - left, Trunc(y1 + radius) - top);
}

void Node_Circle::Draw(QPainter& p, const DrawContext&)
{
    if (hidden || arcSweep == 0 || !std::isfinite(arcSweep) || !std::isfinite(arcStart))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(ShapePen(color, width));
    p.setBrush(Qt::NoBrush);
    // The centre as a dot of the pen's width.
    p.drawLine(QPointF(x1, y1), QPointF(x1 + 1, y1));
    // Angles here run clockwise on the screen, Qt's counter-clockwise.
    const QRectF box = Box();
    QPainterPath arc;
    arc.arcMoveTo(box, -arcStart);
    arc.arcTo(box, -arcStart, -arcSweep);
    p.drawPath(arc);
    p.restore();
}

void Node_Circle::UpdateGeometry()
{
    const QRect b = Box();
    RingRegion(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
}

QRect Node_Circle::Bounds() const
{
    const QRect b = Box();
    return SpanBounds(b.topLeft(), b.topLeft() + QPoint(b.width(), b.height()), width);
}

unsigned long long Node_Circle::LookKey() const
{
    const unsigned long long shape = NodeBase_Graph::LookKey();
    if (shape == 0)
        return 0;
    LookHash h;
    h.Add(static_cast<long long>(shape));
    h.AddReal(radius);
    h.AddReal(arcStart);
    h.AddReal(arcSweep);
    return h.Value();
}
