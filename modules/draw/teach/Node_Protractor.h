#pragma once
#include "NodeBase_Teach.h"

// The half-circle protractor on the anticlockwise side of its diameter:
// 181 degree ticks, labels every 10 degrees from 10 to 170, a red arc and
// diameter.
class Node_Protractor : public NodeBase_Teach {
public:
    void Draw(QPainter& p, const DrawContext& ctx) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;

    teach::ProtractorShape Shape() const;
};
