/*
 * Covers a dragged rectangle with the page background. While pressed it draws just a red outline,
 * so the content below stays visible until release. The corners may come in any order; Area sorts
 * them for painting and Bounds, and UpdateGeometry builds the region that HitTest reads.
 */
#include "Node_AreaEraser.h"

#include <QPainter>

#include <algorithm>

#include "NodeType.h"

QRect Node_AreaEraser::Area() const
{
    // Dragging from 20 to 10 gives pixels 10 to 19. Equal coordinates put the right edge left of
    // the left one, which makes the rectangle empty and Draw skip it.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

void Node_AreaEraser::UpdateGeometry()
{
    RectRegion(x1, y1, x2, y2);
}

int Node_AreaEraser::HitTest(int x, int y)
{
    state = 0;
    if (hidden)
        return 0;
    if (region && region->contains(QPoint(x, y)))
        state = kHitOnAreaEraser;
    return state;
}

QRect Node_AreaEraser::Bounds() const
{
    return Area().adjusted(-2, -2, 2, 2);
}

void Node_AreaEraser::Draw(QPainter& p, const DrawContext& ctx)
{
    if (hidden)
        return;
    if (pressed) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(255, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QSize(std::abs(x2 - x1), std::abs(y2 - y1))));
        p.restore();
        return;
    }
    const QRect a = Area();
    if (a.isEmpty())
        return;
    ctx.PaintBackground(p, QRegion(a));
}
