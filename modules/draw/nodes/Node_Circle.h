#pragma once
#include "NodeBase.h"

// An arc about (x1, y1): `radius`, and the start and sweep in degrees,
// clockwise on the screen from the positive x axis. The compasses make it;
// with a sweep of 0 it draws nothing.
class Node_Circle : public NodeBase_Graph {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;
    unsigned long long LookKey() const override;
    bool DrawsConcurrently() const override { return !pressed; }

    // The box the arc's circle fills, as the drawing truncates it.
    QRect Box() const;

    double radius = 0;
    double arcStart = 0;
    double arcSweep = 0;
};
