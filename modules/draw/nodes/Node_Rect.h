#pragma once
#include "NodeBase.h"

// The outline of the dragged rectangle; only the outline is hit.
class Node_Rect : public NodeBase_Graph {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;
    bool DrawsConcurrently() const override { return !pressed; }

    QPoint corners[4]; // (left, top), (right, top), (right, bottom), (left, bottom)
};
