#pragma once
#include <cstdint>

#include "NodeBase_Pen.h"

// Brush: the width follows the writing speed, thinner when the pen speeds
// up and wider when it slows down, within a band around the set width.
class Node_Brush : public NodeBase_Pen {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override;
    int PointWidth(int x, int y) override;

    // Milliseconds of a monotonic clock; tests replace it.
    using Clock = std::int64_t (*)();
    static Clock clock;

    std::int64_t lastTick = 0;
    std::int64_t sampleTick = 0;
    double lastSpeed = 0;
    double travelled = 0;
    int maxWidth = 0;
    int minWidth = 0;
};
