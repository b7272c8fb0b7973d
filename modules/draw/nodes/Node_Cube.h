#pragma once
#include <QPoint>

#include <array>

#include "NodeBase.h"

// A cube in oblique view on the dragged rectangle as its front face, the
// back face shifted up and right; the hidden edges dotted.
class Node_Cube : public NodeBase_Graph {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;
    bool DrawsConcurrently() const override { return !pressed; }

    std::array<QPoint, 8> corners{}; // front p0..p3, back p4..p7
};
