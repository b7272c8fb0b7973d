#pragma once
#include <QPainter>

#include "NodeBase.h"

// A shape picked by its drag rectangle, standing in for the board's shapes.
class BoxNode : public NodeBase_Graph {
public:
    void UpdateGeometry() override { RectRegion(x1, y1, x2, y2); }
};

// Drawn from (ax, ay) to (bx, by); reporting to `selection` if given.
inline BoxNode* MakeBox(int ax, int ay, int bx, int by, Selection* selection = nullptr)
{
    auto* n = new BoxNode();
    n->Join(selection);
    n->MouseStart(ax, ay);
    n->MouseMove(bx, by);
    n->MouseEnd(bx, by);
    return n;
}

// Paints the page background over its rectangle, as an eraser does.
class PatchNode : public NodeBase {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override
    {
        if (!hidden)
            ctx.PaintBackground(p, QRegion(QRect(QPoint(x1, y1), QPoint(x2, y2))));
    }
    QRect Bounds() const override { return QRect(QPoint(x1, y1), QPoint(x2, y2)); }
    bool DrawsConcurrently() const override { return true; }
};

inline PatchNode* MakePatch(int ax, int ay, int bx, int by)
{
    auto* n = new PatchNode();
    n->MouseStart(ax, ay);
    n->MouseEnd(bx, by);
    return n;
}

// Solid ink over its rectangle.
class InkNode : public NodeBase {
public:
    void Draw(QPainter& p, const DrawContext&) override;
    QRect Bounds() const override { return QRect(QPoint(x1, y1), QPoint(x2, y2)); }
};

inline InkNode* MakeInk(int ax, int ay, int bx, int by)
{
    auto* n = new InkNode();
    n->MouseStart(ax, ay);
    n->MouseEnd(bx, by);
    return n;
}

inline void InkNode::Draw(QPainter& p, const DrawContext&)
{
    if (!hidden)
        p.fillRect(Bounds(), Qt::black);
}
