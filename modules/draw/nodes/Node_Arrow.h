#pragma once
#include "NodeBase.h"

// A line with an open head at its release end. The head follows the shaft
// whenever the shaft moves, so drawing and hit test always agree.
class Node_Arrow : public NodeBase_Graph {
public:
    int MouseMove(int x, int y) override;
    void Draw(QPainter& p, const DrawContext& ctx) override;
    void Offset(int dx, int dy, bool update) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;
    bool DrawsConcurrently() const override { return !pressed; }

    // The head for the current shaft; false when the shaft has no length.
    bool ComputeHead();

    QPoint tip;
    QPoint head1;
    QPoint head2;
    bool hasHead = false;
};
