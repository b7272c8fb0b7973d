#pragma once
#include "NodeBase_Pen.h"

// Dashed freehand stroke: one path, so the dash pattern runs on along it.
class Node_Dash : public NodeBase_Pen {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override;
};
