#pragma once
#include "NodeBase_Teach.h"

// A set square: a right triangle whose long leg, the measuring edge, runs
// from the right angle at the start to the end, with the ruler's scale
// between margins. The two set squares differ in the second leg only.
class Node_Triangular : public NodeBase_Teach {
public:
    explicit Node_Triangular(bool thirty);
    // The long leg is at most as long as the screen is wide.
    void SetContext(const DrawContext& ctx) override { maxLength = ctx.screen.width(); }

    void Draw(QPainter& p, const DrawContext& ctx) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;

    teach::SetSquareShape Shape() const;

    double maxLength; // the screen width when made
    double secondLeg; // written by the geometry
    const bool thirty;
};
