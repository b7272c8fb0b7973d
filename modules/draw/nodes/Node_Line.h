#pragma once
#include "NodeBase.h"

// A straight line from the press to the release.
class Node_Line : public NodeBase_Graph {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;
    bool DrawsConcurrently() const override { return !pressed; }
};
