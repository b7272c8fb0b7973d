/*
 * Erases by painting the background over a square swept along the captured points. Swept makes one
 * hull for each step and PathOf joins them into a single path. During a drag LiveDraw paints only
 * the points added since its last call, counted by liveDrawn_. Draw paints the whole stroke, using
 * path_ while pathPoints_ still matches the number of points and a fresh path otherwise. width is
 * half the square's side.
 */
#include "Node_PointEraser.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {
// Positive, negative or zero as o, a, b turn one way, the other, or lie in line. The products are
// taken in 64 bits so that they do not overflow int.
long long Cross(QPoint o, QPoint a, QPoint b)
{
    return static_cast<long long>(a.x() - o.x()) * (b.y() - o.y()) -
           static_cast<long long>(a.y() - o.y()) * (b.x() - o.x());
}
} // namespace

QPolygon Node_PointEraser::Swept(QPoint a, QPoint b, int s)
{
    // The convex hull of the two squares, always turning the same way, so
    // that overlapping pieces unite under the winding rule.
    std::vector<QPoint> c;
    for (QPoint q : {a, b})
        for (QPoint d : {QPoint(-s, -s), QPoint(s, -s), QPoint(s, s), QPoint(-s, s)})
            c.push_back(q + d);
    // The hull passes below rely on this order. For a = (0, 0), b = (10, 0), s = 5, six distinct
    // corners remain, and the passes drop (5, -5) and (5, 5) as lying in line, leaving four.
    std::sort(c.begin(), c.end(), [](QPoint u, QPoint v) { return u.x() != v.x() ? u.x() < v.x() : u.y() < v.y(); });
    c.erase(std::unique(c.begin(), c.end()), c.end());
    std::vector<QPoint> hull(2 * c.size());
    size_t k = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], c[i]) <= 0)
            --k;
        hull[k++] = c[i];
    }
    // The way back from the last point; t stops it from removing points of the first pass. It ends
    // on the starting point again, which the copy below leaves out.
    for (size_t i = c.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], c[i]) <= 0)
            --k;
        hull[k++] = c[i];
    }
    QPolygon poly;
    for (size_t i = 0; i + 1 < k; ++i)
        poly << hull[i];
    return poly;
}

int Node_PointEraser::MouseStart(int x, int y)
{
    liveDrawn_ = 0;
    return NodeBase_Pen::MouseStart(x, y);
}

QPainterPath Node_PointEraser::PathOf(size_t from, size_t to) const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const int s = width;
    for (size_t i = from; i < to; ++i) {
        const QPoint b(points[i].x, points[i].y);
        // The first point is swept onto itself, giving a plain square. Later ones start at their
        // predecessor even when that lies before from, so a live piece joins what is already
        // painted.
        const QPoint a = i == 0 ? b : QPoint(points[i - 1].x, points[i - 1].y);
        path.addPolygon(Swept(a, b, s));
        path.closeSubpath();
    }
    return path;
}

void Node_PointEraser::UpdateGeometry()
{
    path_ = PathOf(0, points.size());
    // Fill the path's lazy caches now: worker threads only read it.
    path_.boundingRect();
    path_.controlPointRect();
    pathPoints_ = points.size();
}

void Node_PointEraser::Offset(int dx, int dy, bool update)
{
    NodeBase_Pen::Offset(dx, dy, update);
    // Moving a path that is still current saves rebuilding it. The two queries refill its caches
    // before other threads read it.
    if (!update && pathPoints_ == points.size()) {
        path_.translate(dx, dy);
        path_.boundingRect();
        path_.controlPointRect();
    }
}

QRect Node_PointEraser::Bounds() const
{
    if (points.empty())
        return {};
    int l = points[0].x, r = l, t = points[0].y, b = t;
    for (const PenPoint& pt : points) {
        l = std::min(l, pt.x);
        r = std::max(r, pt.x);
        t = std::min(t, pt.y);
        b = std::max(b, pt.y);
    }
    const int m = std::max(width, 0) + 2;
    return QRect(QPoint(l, t), QPoint(r, b)).adjusted(-m, -m, m, m);
}

void Node_PointEraser::DrawFootprint(QPainter& p) const
{
    if (points.empty() || width <= 0)
        return;
    const PenPoint& q = points.back();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    // One pixel inside the square the eraser clears, so the next segment
    // covers it.
    p.drawRect(q.x - width, q.y - width, 2 * width - 1, 2 * width - 1);
    p.restore();
}

void Node_PointEraser::Draw(QPainter& p, const DrawContext& ctx)
{
    if (hidden || points.size() < 2)
        return;
    if (pathPoints_ == points.size()) {
        // Painting fills lazy caches inside the path: paint a private copy.
        QPainterPath own = path_;
        // QPainterPath shares its data between copies. Writing the first element back unchanged
        // forces own to detach from path_.
        if (own.elementCount() > 0) {
            const QPainterPath::Element e = own.elementAt(0);
            own.setElementPositionAt(0, e.x, e.y);
        }
        ctx.FillBackground(p, own);
    } else {
        ctx.FillBackground(p, PathOf(0, points.size()));
    }
    if (state == -999)
        DrawFootprint(p);
}

int Node_PointEraser::LiveDraw(QPainter& p, const DrawContext& ctx, QRect* dirty)
{
    if (hidden || points.empty())
        return 1;
    const size_t n = points.size();
    QRect changed;
    if (liveDrawn_ < n) {
        const QPainterPath fresh = PathOf(liveDrawn_, n);
        ctx.FillBackground(p, fresh);
        changed = fresh.controlPointRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        liveDrawn_ = n;
    }
    DrawFootprint(p);
    const PenPoint& q = points.back();
    // The footprint is painted on every call, so its square counts as changed even when no point
    // was added.
    changed |= QRect(q.x - width - 1, q.y - width - 1, 2 * width + 2, 2 * width + 2);
    if (dirty)
        *dirty |= changed;
    return 1;
}
