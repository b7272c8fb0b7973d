/*
 * Erases by filling convex polygons, one per path point, with the page background. During a drag
 * LiveDraw fills just the pieces for points added since its last call, counted by liveDrawn_,
 * which MouseStart resets. UpdateGeometry caches the pieces of the whole path and notes the point
 * count in pathPoints_; Draw uses the cache while that count still matches and otherwise builds
 * the pieces again.
 */
#include "Node_PointEraser.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {
// Positive when o, a, b turn clockwise on the screen, zero when they lie on one line. The casts
// widen the products beyond int.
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
    // The hull scan needs the corners ordered by x, then y; sorting also puts duplicates side by
    // side for unique. With a == b the eight corners shrink to four.
    std::sort(c.begin(), c.end(), [](QPoint u, QPoint v) { return u.x() != v.x() ? u.x() < v.x() : u.y() < v.y(); });
    c.erase(std::unique(c.begin(), c.end()), c.end());
    std::vector<QPoint> hull(2 * c.size());
    size_t k = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        // Dropping zero turns as well removes points in the middle of an edge.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], c[i]) <= 0)
            --k;
        hull[k++] = c[i];
    }
    // The way back closes the hull; t keeps it from popping points of the first pass. For a = (0,
    // 0), b = (10, 10), s = 2 the result is a hexagon: (-2, -2), (2, -2), (12, 8), (12, 12), (8,
    // 12), (-2, 2).
    for (size_t i = c.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], c[i]) <= 0)
            --k;
        hull[k++] = c[i];
    }
    QPolygon poly;
    // The last hull entry repeats the first, so it is left out.
    for (size_t i = 0; i + 1 < k; ++i)
        poly << hull[i];
    return poly;
}

int Node_PointEraser::MouseStart(int x, int y)
{
    liveDrawn_ = 0;
    return NodeBase_Pen::MouseStart(x, y);
}

std::vector<QPolygon> Node_PointEraser::PiecesOf(size_t from, size_t to) const
{
    std::vector<QPolygon> pieces;
    pieces.reserve(to - from);
    for (size_t i = from; i < to; ++i) {
        const QPoint b(points[i].x, points[i].y);
        // Piece i reaches back to point i - 1, so a live batch joins the one before it without a
        // gap. Point 0 gives just its own square.
        const QPoint a = i == 0 ? b : QPoint(points[i - 1].x, points[i - 1].y);
        pieces.push_back(Swept(a, b, width));
    }
    return pieces;
}

QRect Node_PointEraser::Fill(QPainter& p, const DrawContext& ctx, const std::vector<QPolygon>& pieces)
{
    const QBrush brush = ctx.BackgroundBrush();
    QRect painted;
    if (brush.style() == Qt::NoBrush || pieces.empty())
        return painted;
    p.save();
    // Plain pixels: crisp edges, the picture's pixels 1:1.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Source mode replaces the pixels, alpha included, instead of blending over the ink.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    for (const QPolygon& piece : pieces) {
        p.drawConvexPolygon(piece);
        painted |= piece.boundingRect();
    }
    p.restore();
    return painted;
}

void Node_PointEraser::UpdateGeometry()
{
    pieces_ = PiecesOf(0, points.size());
    pathPoints_ = points.size();
}

void Node_PointEraser::Offset(int dx, int dy, bool update)
{
    NodeBase_Pen::Offset(dx, dy, update);
    // Pieces built for another point count are not moved, since Draw ignores them.
    if (!update && pathPoints_ == points.size())
        for (QPolygon& piece : pieces_)
            piece.translate(dx, dy);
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
    // The squares reach width beyond each point: width 10 and a single point (50, 50) give 38 to
    // 62 on both axes.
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
    if (pathPoints_ == points.size())
        Fill(p, ctx, pieces_);
    else
        Fill(p, ctx, PiecesOf(0, points.size()));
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
        changed = Fill(p, ctx, PiecesOf(liveDrawn_, n)).adjusted(-1, -1, 1, 1);
        liveDrawn_ = n;
    }
    DrawFootprint(p);
    const PenPoint& q = points.back();
    changed |= QRect(q.x - width - 1, q.y - width - 1, 2 * width + 2, 2 * width + 2);
    if (dirty)
        *dirty |= changed;
    return 1;
}
