#pragma once
#include "NodeBase.h"
#include "SolidGeometry.h"

// A cylinder on the dragged rectangle: two sides, the whole top ellipse and
// the near half of the bottom one; the far half dotted.
class Node_Cylinder : public NodeBase_Graph {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;
    bool DrawsConcurrently() const override { return !pressed; }

    teach::CylinderShape shape;
};
