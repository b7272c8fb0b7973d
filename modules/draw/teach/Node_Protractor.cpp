#include "Node_Protractor.h"

#include <QPainter>
#include <QPainterPath>

#include <vector>

teach::ProtractorShape Node_Protractor::Shape() const
{
    return teach::Protractor(QPoint(x1, y1), QPoint(x2, y2));
}

void Node_Protractor::UpdateGeometry()
{
    const teach::ProtractorShape s = Shape();
    SetRegions(s.empty, PolygonOf(s.corners), s.close, s.rotate);
}

QRect Node_Protractor::Bounds() const
{
    return Shape().bounds;
}

void Node_Protractor::Draw(QPainter& p, const DrawContext&)
{
    if (hidden || Empty())
        return;
    const teach::ProtractorShape s = Shape();
    if (s.empty)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // A label takes its long tick's colour: the inverse of what lies under
    // its anchor, read before the smoothed tick blends into it.
    std::vector<QColor> labelColors;
    labelColors.reserve(s.labels.size());
    for (const teach::ProtractorLabel& l : s.labels)
        labelColors.push_back(InverseOf(TargetPixel(p, l.anchor)));
    for (const teach::Tick& t : s.ticks) {
        p.setPen(QPen(InverseOf(TargetPixel(p, t.end)), 1));
        DrawPixelLine(p, t.base, t.end);
    }
    p.setFont(TeachLabelFont());
    for (size_t i = 0; i < s.labels.size(); ++i) {
        p.setPen(labelColors[i]);
        DrawTextCell(p, s.labels[i].origin, QString::number(s.labels[i].degrees));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    // From the end radial to the start radial, anticlockwise on the screen.
    QPainterPath arc;
    arc.arcMoveTo(QRectF(s.arcBox), s.arcStartDeg);
    arc.arcTo(QRectF(s.arcBox), s.arcStartDeg, s.arcSweepDeg);
    p.drawPath(arc);
    p.drawLine(QPoint(x1, y1), QPoint(x2, y2));
    DrawDecoration(p, s.close, s.rotate);
    p.restore();
}
