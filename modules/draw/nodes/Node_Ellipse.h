#pragma once
#include "NodeBase.h"

// The outline of the ellipse in the dragged rectangle.
class Node_Ellipse : public NodeBase_Graph {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;
    bool DrawsConcurrently() const override { return !pressed; }
};
