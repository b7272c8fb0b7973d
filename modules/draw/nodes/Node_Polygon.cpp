/*
 * Builds a polygon press by press and afterwards lets it be dragged as a whole. While state is
 * -999, MouseStart appends vertices and MouseMove keeps the pointer in (x2, y2), with (x1, y1) as
 * the first vertex. The vertices live beside the base class's end points, so moving, offsetting
 * and stepping through undo each shift them here and then call the base.
 */
#include "Node_Polygon.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

void Node_Polygon::MoveVertices(int dx, int dy)
{
    for (PenPoint& v : points) {
        v.x += dx;
        v.y += dy;
    }
}

int Node_Polygon::MouseStart(int x, int y)
{
    if (state == 1)
        return NodeBase_Graph::MouseStart(x, y);
    if (state != -999)
        return 0;
    if (points.empty()) {
        x1 = x2 = x;
        y1 = y2 = y;
    }
    bool closed = false;
    if (points.size() >= 3) {
        x2 = x;
        y2 = y;
        const long long dx = x - x1, dy = y - y1;
        // Compares squared distances: an offset of (30, 40) gives 2500 and closes the polygon,
        // (31, 40) gives 2561 and adds a vertex.
        if (dx * dx + dy * dy <= static_cast<long long>(kCloseRadius) * kCloseRadius) {
            // Equal end points switch off the rubber band in Draw.
            x2 = x1;
            y2 = y1;
            undoOps.emplace_back(0, std::vector<int>{}, std::vector<int>{});
            closed = true;
        }
    }
    // Closing stores the first vertex again at the end, so the polyline in Draw meets itself.
    points.push_back(closed ? PenPoint{width, x1, y1} : PenPoint{width, x, y});
    if (!closed)
        return 0;
    UpdateGeometry();
    return -1;
}

int Node_Polygon::MouseMove(int x, int y)
{
    if (state == 1) {
        // The step is measured from dragLast before the base class handles the move.
        MoveVertices(x - dragLast.x(), y - dragLast.y());
        return NodeBase_Graph::MouseMove(x, y);
    }
    if (state == -999) {
        x2 = x;
        y2 = y;
    }
    return 0;
}

int Node_Polygon::MouseEnd(int x, int y)
{
    if (state != 1)
        return -1; // still being built: the board keeps following it
    return NodeBase_Graph::MouseEnd(x, y);
}

void Node_Polygon::ApplyStep(const NodeOp& op, bool undo)
{
    if (op.kind == 1 && op.before.size() >= 2 && op.after.size() >= 2) {
        // With before (10, 10) and after (30, 15), undo moves the vertices by (-20, -5) and redo
        // by (20, 5).
        const int sign = undo ? 1 : -1;
        MoveVertices(sign * (op.before[0] - op.after[0]), sign * (op.before[1] - op.after[1]));
    }
    NodeBase_Graph::ApplyStep(op, undo);
}

void Node_Polygon::Offset(int dx, int dy, bool update)
{
    MoveVertices(dx, dy);
    NodeBase_Graph::Offset(dx, dy, update);
}

void Node_Polygon::UpdateGeometry()
{
    QPolygon poly;
    for (const PenPoint& v : points)
        poly << QPoint(v.x, v.y);
    PolygonRegion(poly.constData(), static_cast<int>(poly.size()));
}

void Node_Polygon::Draw(QPainter& p, const DrawContext&)
{
    if (hidden)
        return;
    QPolygonF line;
    for (const PenPoint& v : points)
        line << QPointF(v.x, v.y);
    if (x2 != x1 || y2 != y1)
        line << QPointF(x2, y2);
    if (line.size() < 2)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(ShapePen(color, width, Qt::RoundJoin));
    p.drawPolyline(line);
    p.restore();
}

QRect Node_Polygon::Bounds() const
{
    // Including (x2, y2) keeps the rubber band's loose end inside the bounds.
    QRect b = SpanBounds(QPoint(x1, y1), QPoint(x2, y2), width);
    for (const PenPoint& v : points)
        b |= SpanBounds(QPoint(v.x, v.y), QPoint(v.x, v.y), width);
    return b;
}

unsigned long long Node_Polygon::LookKey() const
{
    const unsigned long long shape = NodeBase_Graph::LookKey();
    // A base key of 0 is passed on as it is, not hashed into another value.
    if (shape == 0)
        return 0;
    LookHash h;
    h.Add(static_cast<long long>(shape));
    h.Add(static_cast<long long>(points.size()));
    for (const PenPoint& v : points)
        h.Add((static_cast<long long>(v.x) << 32) ^ v.y);
    return h.Value();
}
