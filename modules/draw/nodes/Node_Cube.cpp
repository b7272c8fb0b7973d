/*
 * Draws an oblique cube from the two drag points and joins bands along its edges into the hit
 * region. Draw and Bounds derive the corners afresh from x1 to y2, so neither depends on
 * UpdateGeometry having run; that call stores corners and region.
 */
#include "Node_Cube.h"

#include <QPainter>

#include "SolidGeometry.h"

namespace {
// Every edge for the hit region; the back bottom-left corner's three are hidden.
constexpr int kEdges[13][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {4, 5}, {5, 1},
                               {1, 5}, {5, 6}, {6, 2}, {7, 3}, {7, 4}, {7, 6}};
// Splits kEdges by position: entries 0 to 9 are drawn solid and 10 to 12 dotted, so reordering the
// table changes which edges look hidden.
constexpr int kVisible = 10;
} // namespace

void Node_Cube::Draw(QPainter& p, const DrawContext&)
{
    if (hidden)
        return;
    const std::array<QPoint, 8> c = teach::CubeCorners(QPoint(x1, y1), QPoint(x2, y2));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (int i = kVisible; i < 13; ++i)
        p.drawLine(c[kEdges[i][0]], c[kEdges[i][1]]);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(ShapePen(color, width));
    for (int i = 0; i < kVisible; ++i)
        p.drawLine(c[kEdges[i][0]], c[kEdges[i][1]]);
    p.restore();
}

void Node_Cube::UpdateGeometry()
{
    corners = teach::CubeCorners(QPoint(x1, y1), QPoint(x2, y2));
    QRegion all(QRect(-1, -1, 1, 1));
    for (const auto& e : kEdges) {
        const QPoint a = corners[e[0]], b = corners[e[1]];
        all = all.united(LineBand(a.x(), a.y(), b.x(), b.y(), width));
    }
    region = all;
}

QRect Node_Cube::Bounds() const
{
    const std::array<QPoint, 8> c = teach::CubeCorners(QPoint(x1, y1), QPoint(x2, y2));
    // Left and bottom come from the front face, top and right from the back one.
    return SpanBounds(QPoint(c[0].x(), c[4].y()), QPoint(c[5].x(), c[2].y()), width);
}
