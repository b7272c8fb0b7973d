#pragma once
#include "NodeBase.h"

// A shape picked by its drag rectangle, standing in for the board's shapes.
class BoxNode : public NodeBase_Graph {
public:
    void UpdateGeometry() override { RectRegion(x1, y1, x2, y2); }
};

inline BoxNode* MakeBox(int ax, int ay, int bx, int by)
{
    auto* n = new BoxNode();
    n->MouseStart(ax, ay);
    n->MouseMove(bx, by);
    n->MouseEnd(bx, by);
    return n;
}
