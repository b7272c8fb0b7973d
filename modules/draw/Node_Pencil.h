#pragma once
#include "NodeBase_Pen.h"

// Pencil: a smooth cubic Bezier curve through the captured points. While it
// is dragged only the newest segments are painted (LiveDraw).
class Node_Pencil : public NodeBase_Pen {
public:
    int MouseStart(int x, int y) override;
    int MouseEnd(int x, int y) override;
    void Draw(QPainter& p) override;
    int LiveDraw(QPainter& p, QRect* dirty) override;

    int drawnCount = 0;
};
