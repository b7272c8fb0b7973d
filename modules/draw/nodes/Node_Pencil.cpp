#include "Node_Pencil.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>

namespace {
QPen PencilPen(COLORREF c, int w)
{
    return QPen(ToQColor(c), static_cast<qreal>(w), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPointF At(const std::vector<PenPoint>& pts, size_t i)
{
    return QPointF(pts[i].x, pts[i].y);
}
} // namespace

int Node_Pencil::MouseStart(int x, int y)
{
    drawnCount = 0;
    // The press point is the stroke's first point: a tap leaves a dot.
    return NodeBase_Pen::MouseStart(x, y);
}

int Node_Pencil::MouseEnd(int x, int y)
{
    NodeBase_Pen::MouseEnd(x, y);
    UpdateGeometry();
    MakeOutline();
    return 0;
}

void Node_Pencil::MakeOutline()
{
    if (points.empty())
        return;
    QPainterPathStroker stroker(PencilPen(color, width));
    outline_ = stroker.createStroke(CurvePath());
    outline_.setFillRule(Qt::WindingFill);
    // Fill the path's lazy caches now: worker threads only read it.
    outline_.boundingRect();
    outline_.controlPointRect();
    outlinePoints_ = points.size();
    outlineWidth_ = width;
}

bool Node_Pencil::DrawsConcurrently() const
{
    return !pressed && OutlineReady();
}

QPainterPath Node_Pencil::CurvePath() const
{
    const size_t n = points.size();
    QPainterPath path(At(points, 0));
    if (n <= 3) {
        for (size_t i = 1; i < n; ++i)
            path.lineTo(At(points, i));
        return path;
    }
    const size_t m = n - ((n - 1) % 3);
    for (size_t i = 1; i + 2 < m; i += 3)
        path.cubicTo(At(points, i), At(points, i + 1), At(points, i + 2));
    // The curve ends at the last point.
    if (n - m == 1)
        path.lineTo(At(points, n - 1));
    else if (n - m == 2)
        path.quadTo(At(points, n - 2), At(points, n - 1));
    return path;
}

void Node_Pencil::Draw(QPainter& p, const DrawContext&)
{
    const size_t n = points.size();
    if (hidden || n == 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (IsDot()) {
        p.setPen(PencilPen(color, width));
        p.drawPoint(At(points, 0));
    } else if (pressed) {
        p.setPen(PencilPen(color, width));
        p.setBrush(Qt::NoBrush);
        p.drawPath(CurvePath());
    } else {
        // A finished stroke keeps its outline, so a full repaint only fills it.
        if (!OutlineReady())
            MakeOutline();
        // Painting fills lazy caches inside the path, so each call paints a
        // private copy: bands on other threads may paint this stroke too.
        QPainterPath own = outline_;
        if (own.elementCount() > 0) {
            const QPainterPath::Element e = own.elementAt(0);
            own.setElementPositionAt(0, e.x, e.y);
        }
        p.fillPath(own, ToQColor(color));
    }
    p.restore();
}

void Node_Pencil::Offset(int dx, int dy, bool update)
{
    NodeBase_Pen::Offset(dx, dy, update);
    outline_.translate(dx, dy);
    outline_.boundingRect();
    outline_.controlPointRect();
}

int Node_Pencil::LiveDraw(QPainter& p, const DrawContext&, QRect* dirty)
{
    if (hidden)
        return 0;
    const size_t n = points.size();
    const size_t k = static_cast<size_t>(drawnCount);
    if (n < k + 4)
        return 1;
    const size_t segs = (n - 1 - k) / 3;
    QPainterPath path(At(points, k));
    for (size_t s = 0; s < segs; ++s) {
        const size_t i = k + 1 + 3 * s;
        path.cubicTo(At(points, i), At(points, i + 1), At(points, i + 2));
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(PencilPen(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
    drawnCount = static_cast<int>(k + 3 * segs);
    if (dirty) {
        const int m = width / 2 + 3;
        *dirty |= path.controlPointRect().toAlignedRect().adjusted(-m, -m, m, m);
    }
    return 1;
}
