#pragma once
#include <QPainterPath>

#include "NodeBase_Pen.h"

// Pencil: a smooth cubic Bezier curve through the captured points. While it
// is dragged only the newest segments are painted (LiveDraw).
class Node_Pencil : public NodeBase_Pen {
public:
    int MouseStart(int x, int y) override;
    int MouseEnd(int x, int y) override;
    void Draw(QPainter& p, const DrawContext& ctx) override;
    int LiveDraw(QPainter& p, const DrawContext& ctx, QRect* dirty) override;
    void Offset(int dx, int dy, bool update) override;
    bool DrawsConcurrently() const override;

    int drawnCount = 0;

private:
    QPainterPath CurvePath() const;
    bool OutlineReady() const { return outlinePoints_ == points.size() && outlineWidth_ == width; }
    void MakeOutline();

    QPainterPath outline_;
    size_t outlinePoints_ = 0;
    int outlineWidth_ = -1;
};
