/*
 * Draws a rectangle's outline and joins bands along its four sides into the hit region.
 */
#include "Node_Rect.h"

#include <QPainter>

#include <algorithm>

void Node_Rect::Draw(QPainter& p, const DrawContext&)
{
    if (!hidden)
        DrawSpanned(p, ShapePen(color, width, Qt::RoundJoin), QPoint(x1, y1), QPoint(x2, y2), false);
}

void Node_Rect::UpdateGeometry()
{
    // Sorting the coordinates gives the corners the same order whichever way the drag went.
    const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    corners[0] = QPoint(l, t);
    corners[1] = QPoint(r, t);
    corners[2] = QPoint(r, b);
    corners[3] = QPoint(l, b);
    QRegion all(QRect(-1, -1, 1, 1));
    for (int i = 0; i < 4; ++i) {
        // The remainder links corner 3 back to corner 0, closing the outline.
        const QPoint a = corners[i], c = corners[(i + 1) % 4];
        all = all.united(LineBand(a.x(), a.y(), c.x(), c.y(), width));
    }
    region = all;
}

QRect Node_Rect::Bounds() const
{
    return SpanBounds(QPoint(x1, y1), QPoint(x2, y2), width);
}
