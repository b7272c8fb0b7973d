/*
 * Draws a line whose two head strokes are derived from its end points. ComputeHead turns x1, y1,
 * x2 and y2 into tip, head1 and head2, and must run after each change of the ends, before Draw,
 * Bounds or the hit region use them. MouseMove, Offset and UpdateGeometry do so.
 */
#include "Node_Arrow.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr double kHeadAngle = 50.05; // radians: about 12.3 degrees off the shaft
constexpr double kHeadLength = 40;

int Trunc(double v)
{
    // Converting a double outside the range of int is undefined, so infinite, NaN and huge values
    // become 0.
    return std::isfinite(v) && std::abs(v) < 1e9 ? static_cast<int>(v) : 0;
}
} // namespace

bool Node_Arrow::ComputeHead()
{
    tip = QPoint(x2, y2);
    hasHead = !(x1 == x2 && y1 == y2);
    if (!hasHead) {
        head1 = head2 = tip;
        return false;
    }
    // A vertical shaft gets its angle directly, as the slope would divide by zero.
    const double theta = x1 == x2 ? 1.5707963 : std::atan(double(y2 - y1) / double(x2 - x1));
    const double a = theta + kHeadAngle, b = theta - kHeadAngle;
    const bool back = x2 < x1 || (x1 == x2 && y2 < y1);
    // atan cannot tell a shaft from its reverse, so the sign points the head back along the shaft.
    // From (0, 0) to (100, 0) it is -1, and the head ends are (60, 8) and (60, -8).
    const double sign = back ? 1 : -1;
    head1 = QPoint(Trunc(x2 + sign * kHeadLength * std::cos(a)), Trunc(y2 + sign * kHeadLength * std::sin(a)));
    head2 = QPoint(Trunc(x2 + sign * kHeadLength * std::cos(b)), Trunc(y2 + sign * kHeadLength * std::sin(b)));
    return true;
}

int Node_Arrow::MouseMove(int x, int y)
{
    const int r = NodeBase_Graph::MouseMove(x, y);
    ComputeHead();
    return r;
}

void Node_Arrow::Offset(int dx, int dy, bool update)
{
    // The base gets false so that the region is rebuilt here, from the moved ends, and only on
    // request.
    NodeBase_Graph::Offset(dx, dy, false);
    ComputeHead();
    if (update)
        UpdateGeometry();
}

void Node_Arrow::UpdateGeometry()
{
    ComputeHead();
    QRegion all(QRect(-1, -1, 1, 1));
    all = all.united(LineBand(x1, y1, x2, y2, width));
    if (hasHead) {
        all = all.united(LineBand(tip.x(), tip.y(), head1.x(), head1.y(), width));
        all = all.united(LineBand(tip.x(), tip.y(), head2.x(), head2.y(), width));
    }
    region = all;
}

void Node_Arrow::Draw(QPainter& p, const DrawContext&)
{
    if (hidden)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(ShapePen(color, width, Qt::RoundJoin));
    if (!hasHead) {
        p.drawPoint(QPointF(x1, y1));
    } else {
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
        p.drawLine(QPointF(tip), QPointF(head1));
        p.drawLine(QPointF(tip), QPointF(head2));
    }
    p.restore();
}

QRect Node_Arrow::Bounds() const
{
    // The tip is the shaft's end and already inside this span; only the two head ends can stick
    // out.
    QRect b = SpanBounds(QPoint(x1, y1), QPoint(x2, y2), width);
    if (hasHead)
        b |= SpanBounds(head1, head2, width);
    return b;
}
