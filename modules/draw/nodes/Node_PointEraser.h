#pragma once
#include <QPolygon>

#include <vector>

#include "NodeBase_Pen.h"

// Point eraser: paints the page background over squares of side 2 x width
// at every point of its path and over the same square swept from each
// point to the next, so a quick swipe leaves no ink between its points.
// While it is dragged only the newest segments and the footprint under the
// pointer are painted (LiveDraw).
class Node_PointEraser : public NodeBase_Pen {
public:
    int MouseStart(int x, int y) override;
    void Draw(QPainter& p, const DrawContext& ctx) override;
    int LiveDraw(QPainter& p, const DrawContext& ctx, QRect* dirty) override;
    QRect Bounds() const override;
    bool DrawsConcurrently() const override { return !pressed && pathPoints_ == points.size(); }
    void Offset(int dx, int dy, bool update) override;
    void UpdateGeometry() override;

    // The area erased between points a and b (a == b: the square at a).
    static QPolygon Swept(QPoint a, QPoint b, int s);

private:
    // The erased pieces of points [from, to), one convex polygon each.
    std::vector<QPolygon> PiecesOf(size_t from, size_t to) const;
    // Paints the background over the pieces; returns their bounds.
    static QRect Fill(QPainter& p, const DrawContext& ctx, const std::vector<QPolygon>& pieces);
    void DrawFootprint(QPainter& p) const;

    std::vector<QPolygon> pieces_; // the whole erased area, once the eraser is finished
    size_t pathPoints_ = 0;
    size_t liveDrawn_ = 0;
};
