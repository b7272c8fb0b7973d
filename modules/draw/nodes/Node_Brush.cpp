/*
 * Varies a stroke's width with the pointer's speed. The base asks PointWidth for every point; it
 * sums the distance travelled and, once that reaches maxWidth, compares the speed with the last
 * sample and moves the width by one pixel. The result stays in the inherited width field, so it
 * carries over to the following points. Draw then paints each segment with its stored width.
 */
#include "Node_Brush.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {
std::int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Node_Brush::Clock Node_Brush::clock = &SteadyMs;

int Node_Brush::PointWidth(int x, int y)
{
    if (points.empty()) {
        lastTick = clock();
        lastSpeed = 0;
        travelled = 0;
        const int w = width;
        // The first point fixes the band for the whole stroke: width 12 gets a band of 5, so it
        // stays between 7 and 17.
        const int band = w < 10 ? 3 : w < 15 ? 5 : w < 20 ? 8 : 10;
        minWidth = std::max(w - band, 1);
        maxWidth = w + band;
        return width;
    }
    const double dx = x - points.back().x;
    const double dy = y - points.back().y;
    travelled += std::sqrt(dx * dx + dy * dy);
    // Short steps are only added up, since a speed over a few pixels would be too rough.
    if (travelled < maxWidth)
        return width;
    const std::int64_t now = clock();
    sampleTick = now;
    const double dt = static_cast<double>(now - lastTick);
    // No time passed: an infinite speed, which counts as getting faster.
    const double speed = dt > 0 ? travelled / dt : std::numeric_limits<double>::infinity();
    // The first sample has nothing to compare with and is only remembered; below 0.05 pixels per
    // millisecond the width holds. Going from 1 to 2 pixels per millisecond takes width 12 to 11.
    if (lastSpeed != 0 && speed >= 0.05) {
        bool faster;
        if (dt <= 0)
            faster = true;
        else if (std::isinf(lastSpeed))
            faster = false;
        else
            faster = (speed - lastSpeed) / dt > 0;
        if (faster)
            width = std::max(width - 1, minWidth);
        else
            width = std::min(width + 1, maxWidth);
    }
    lastSpeed = speed;
    lastTick = now;
    travelled = 0;
    return width;
}

void Node_Brush::Draw(QPainter& p, const DrawContext&)
{
    if (hidden || points.size() < 2)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(ToQColor(color), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (IsDot()) {
        pen.setWidthF(points[0].width);
        p.setPen(pen);
        p.drawPoint(QPointF(points[0].x, points[0].y));
        p.restore();
        return;
    }
    // A segment takes the width of its starting point; the round caps cover the step to the next
    // width.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        pen.setWidthF(points[i].width);
        p.setPen(pen);
        p.drawLine(QPointF(points[i].x, points[i].y), QPointF(points[i + 1].x, points[i + 1].y));
    }
    p.restore();
}
