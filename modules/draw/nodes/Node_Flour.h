#pragma once
#include "NodeBase_Pen.h"

// Highlighter: each pixel becomes the bitwise AND of the pen colour and the
// pixel, so dark writing stays dark and white shows the pen colour.
class Node_Flour : public NodeBase_Pen {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override;
};
