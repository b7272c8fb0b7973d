/*
 * Carries a board node through drawing, moving, removing and undo, and builds the regions graph
 * nodes are hit by. state decides what the mouse calls do: -999 draws, 1 drags, 3 removes; HitTest
 * sets it to 1 or 0 and MouseEnd puts it back to 0. Changes go on undoOps as NodeOps; Undo and
 * Redo replay the last one, refresh the derived geometry and hand the record to the other list.
 */
#include "NodeBase.h"

#include <QColor>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>
#include <cstring>

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c), 255);
}

NodeBase::~NodeBase()
{
    Unselect();
}

QPen ShapePen(COLORREF c, int width, Qt::PenJoinStyle join)
{
    // A negative width becomes 0, which Qt draws as a one pixel cosmetic line.
    QPen pen(ToQColor(c), static_cast<qreal>(std::max(width, 0)), Qt::SolidLine, Qt::RoundCap, join);
    return pen;
}

void DrawSpanned(QPainter& p, const QPen& pen, QPoint a, QPoint b, bool ellipse)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF box(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                     QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    // A click without a drag still leaves a dot, and a drag along one row or column a line, since
    // such a box has no area to outline.
    if (box.width() == 0 && box.height() == 0)
        p.drawPoint(box.topLeft());
    else if (box.isEmpty())
        p.drawLine(box.topLeft(), box.bottomRight());
    else if (ellipse)
        p.drawEllipse(box);
    else
        p.drawRect(box);
    p.restore();
}

QRect SpanBounds(QPoint a, QPoint b, int width)
{
    const int m = std::max(width, 0) / 2 + 3;
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
        .adjusted(-m, -m, m, m);
}

int NodeBase::MouseStart(int x, int y)
{
    pressed = true;
    if (state == -999) {
        x1 = x2 = x;
        y1 = y2 = y;
    } else if (state == 1) {
        dragStart = dragLast = QPoint(x, y);
    } else if (state == 3) {
        hidden = true;
        undoOps.emplace_back(3, std::vector<int>{}, std::vector<int>{});
    }
    SelectSelf();
    return 0;
}

int NodeBase::MouseMove(int x, int y)
{
    SelectSelf();
    if (state == -999) {
        x2 = x;
        y2 = y;
    } else if (state == 1) {
        // Each step is measured from the previous pointer position, not from dragStart, so the
        // steps add up to the whole move.
        const int dx = x - dragLast.x();
        const int dy = y - dragLast.y();
        x1 += dx;
        x2 += dx;
        y1 += dy;
        y2 += dy;
        dragLast = QPoint(x, y);
    }
    return 0;
}

int NodeBase::MouseEnd(int x, int y)
{
    pressed = false;
    if (state == -999) {
        x2 = x;
        y2 = y;
        undoOps.emplace_back(0, std::vector<int>{}, std::vector<int>{});
    } else if (state == 1) {
        // The last step moves the node too, so the record matches the move.
        MouseMove(x, y);
        // A press and release on the same point leaves no undo step.
        if (QPoint(x, y) != dragStart)
            undoOps.emplace_back(1, std::vector<int>{dragStart.x(), dragStart.y()}, std::vector<int>{x, y});
    }
    UpdateGeometry();
    state = 0;
    SelectSelf();
    return 0;
}

namespace {
void MoveCorners(NodeBase& n, const NodeOp& op, int sign)
{
    if (op.before.size() < 2 || op.after.size() < 2)
        return;
    // The record holds pointer positions, of which only the difference counts: from (10, 10) to
    // (30, 15), undo shifts by (-20, -5) and redo, with sign -1, by (20, 5).
    const int dx = sign * (op.before[0] - op.after[0]);
    const int dy = sign * (op.before[1] - op.after[1]);
    n.x1 += dx;
    n.x2 += dx;
    n.y1 += dy;
    n.y2 += dy;
}
} // namespace

void NodeBase::ApplyStep(const NodeOp& op, bool undo)
{
    switch (op.kind) {
    case 0: // drawn
        hidden = undo;
        break;
    case 1: // moved
        MoveCorners(*this, op, undo ? 1 : -1);
        break;
    case 3: // removed
        hidden = !undo;
        break;
    default:
        break;
    }
}

void NodeBase::Replay(std::vector<NodeOp>& from, std::vector<NodeOp>& to, bool undo)
{
    if (from.empty())
        return;
    ApplyStep(from.back(), undo);
    UpdateGeometry();
    to.push_back(std::move(from.back()));
    from.pop_back();
}

void NodeBase::Undo()
{
    Replay(undoOps, redoOps, true);
}

void NodeBase::Redo()
{
    Replay(redoOps, undoOps, false);
}

void NodeBase::Delete()
{
    // A node already hidden gets no second removal record, which would take an extra undo to pass.
    if (hidden)
        return;
    hidden = true;
    undoOps.emplace_back(3, std::vector<int>{}, std::vector<int>{});
}

void NodeBase::Deselect()
{
    if (selection_)
        selection_->Clear();
}

void LookHash::AddReal(double v)
{
    // Hashes the bits, not a rounded value, so the slightest change alters what is added.
    long long bits = 0;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    Add(bits);
}

void NodeBase::AddBaseLook(LookHash& h) const
{
    h.Add(type);
    h.Add(width);
    h.Add(static_cast<long long>(color));
    h.Add(x1);
    h.Add(y1);
    h.Add(x2);
    h.Add(y2);
    h.Add(Bounds());
}

unsigned long long NodeBase_Graph::LookKey() const
{
    if (!DrawsConcurrently())
        return 0;
    LookHash h;
    AddBaseLook(h);
    h.Add(angle);
    return h.Value();
}

void NodeBase::Offset(int dx, int dy, bool update)
{
    x1 += dx;
    x2 += dx;
    y1 += dy;
    y2 += dy;
    // Without update the caller must run UpdateGeometry itself; no undo step is recorded either
    // way.
    if (update)
        UpdateGeometry();
}

int NodeBase_Graph::MouseStart(int x, int y)
{
    startAngle = angle;
    return NodeBase::MouseStart(x, y);
}

void NodeBase_Graph::ApplyStep(const NodeOp& op, bool undo)
{
    const std::vector<int>& turned = undo ? op.before : op.after;
    // Only the angle is set here; Replay calls UpdateGeometry afterwards, and the base ignores
    // kind 4.
    if (op.kind == 4 && !turned.empty())
        angle = turned[0];
    NodeBase::ApplyStep(op, undo);
}

QRegion NodeBase_Graph::LineBand(int ax, int ay, int bx, int by, int w)
{
    // h is half the band: width 2 gives 14, width 10 gives 20. It is laid off vertically on flat
    // lines and horizontally on steep ones; the other way round, a level or upright line would get
    // a band without area.
    const int h = std::clamp(w + 10, 14, 40);
    QPolygon poly;
    if (std::abs(ay - by) < std::abs(ax - bx))
        poly << QPoint(ax, ay - h) << QPoint(ax, ay + h) << QPoint(bx, by + h) << QPoint(bx, by - h);
    else
        poly << QPoint(ax - h, ay) << QPoint(ax + h, ay) << QPoint(bx + h, by) << QPoint(bx - h, by);
    return QRegion(poly, Qt::WindingFill);
}

void NodeBase_Graph::LineRegion(int ax, int ay, int bx, int by, int w)
{
    region = LineBand(ax, ay, bx, by, w);
}

void NodeBase_Graph::RingRegion(int left, int top, int right, int bottom, int)
{
    const int m = std::min(right - left, bottom - top) / 4;
    // For 200 x 100, m and t are 25 and s is 12: the ring reaches 12 outside the outline and 13
    // inside.
    const int t = std::max(std::min(m, 30), 15);
    const int s = t / 2;
    const QRect outer(QPoint(left - s, top - s), QPoint(right + s, bottom + s));
    const QRect inner(QPoint(left - s + t, top - s + t), QPoint(right + s - t, bottom + s - t));
    region = QRegion(outer.normalized(), QRegion::Ellipse).xored(QRegion(inner.normalized(), QRegion::Ellipse));
}

void NodeBase_Graph::PolygonRegion(const QPoint* pts, int count)
{
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << pts[i];
    region = QRegion(poly, Qt::WindingFill);
}

void NodeBase_Graph::RectRegion(int ax, int ay, int bx, int by)
{
    // QRect includes its bottom right corner, so 1 is taken off: 0 to 10 covers ten pixels, and
    // equal coordinates give an empty region.
    region =
        QRegion(QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx) - 1, std::max(ay, by) - 1)));
}

void NodeBase_Graph::EllipseRegion(int ax, int ay, int bx, int by)
{
    region =
        QRegion(QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx) - 1, std::max(ay, by) - 1)),
                QRegion::Ellipse);
}

int NodeBase_Graph::HitTest(int x, int y)
{
    // Cleared first, so a miss or a hidden node does not keep a state that the next MouseStart
    // would act on.
    state = 0;
    if (hidden)
        return 0;
    if (region && region->contains(QPoint(x, y)))
        state = 1;
    return state;
}
