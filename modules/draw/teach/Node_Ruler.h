#pragma once
#include "NodeBase_Teach.h"

// The straight ruler: 80 pixels broad on the clockwise side of its
// measuring edge, with a scale every 5 pixels labelled every 50, its ticks
// and labels in the inverse of the picture beneath.
class Node_Ruler : public NodeBase_Teach {
public:
    Node_Ruler();
    // The ruler is as long as the screen is wide.
    void SetContext(const DrawContext& ctx) override { maxLength = ctx.screen.width(); }

    void Draw(QPainter& p, const DrawContext& ctx) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;

    teach::RulerShape Shape() const;

    // The screen width when made: the scale spreads over at most this length.
    double maxLength;
};
