#pragma once
#include "NodeBase.h"

// Area eraser: a dragged rectangle, outlined in red while it is dragged,
// then painted with the page background. It covers what was drawn before
// it, and the select tool cannot reach through it.
class Node_AreaEraser : public NodeBase_Graph {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override;
    void UpdateGeometry() override;
    int HitTest(int x, int y) override;
    QRect Bounds() const override;
    bool DrawsConcurrently() const override { return !pressed; }

    // The normalised drag rectangle, right and bottom edges excluded.
    QRect Area() const;
};
