/*
 * Turns pointer input into a list of points and answers questions about it. A press, move or
 * release appends its point first and then goes on to the base, which gets the same coordinates.
 * The width stored with a point comes from the virtual PointWidth, so a subclass changes the
 * stroke's look without touching the recording. Bounds, IsDot and LookKey work from that list
 * alone plus the base fields.
 */
#include "NodeBase_Pen.h"

#include <algorithm>
#include <cstdlib>

int NodeBase_Pen::PointWidth(int, int)
{
    // Strength 50 keeps the set width, since 10 * 50 * 2 / 100 is 10; 100 doubles it to 20.
    // Integer division can reach 0 for thin pens, hence the floor of 1.
    const int s = strength ? *strength : 50;
    const int w = width * s * 2 / 100;
    return w == 0 ? 1 : w;
}

void NodeBase_Pen::AddPoint(int x, int y)
{
    // The width is asked for before the point is stored: Node_Brush takes points.back() as the
    // previous point and an empty list as the start of a stroke.
    const int w = PointWidth(x, y);
    points.push_back({w, x, y});
}

int NodeBase_Pen::MouseStart(int x, int y)
{
    // A press within one pixel of the last point on both axes adds nothing and does not reach the
    // base.
    if (!points.empty() && std::abs(points.back().x - x) < 2 && std::abs(points.back().y - y) < 2)
        return 0;
    AddPoint(x, y);
    return NodeBase::MouseStart(x, y);
}

int NodeBase_Pen::MouseMove(int x, int y)
{
    AddPoint(x, y);
    return NodeBase::MouseMove(x, y);
}

int NodeBase_Pen::MouseEnd(int x, int y)
{
    AddPoint(x, y);
    return NodeBase::MouseEnd(x, y);
}

void NodeBase_Pen::Offset(int dx, int dy, bool update)
{
    for (PenPoint& pt : points) {
        pt.x += dx;
        pt.y += dy;
    }
    NodeBase::Offset(dx, dy, update);
}

unsigned long long NodeBase_Pen::LookKey() const
{
    // While the pointer is down the list still grows, so no key is given.
    if (!DrawsConcurrently())
        return 0;
    LookHash h;
    AddBaseLook(h);
    h.Add(static_cast<long long>(points.size()));
    for (const PenPoint& pt : points)
        h.Add((static_cast<long long>(pt.width) << 40) ^ (static_cast<long long>(pt.x) << 20) ^ pt.y);
    return h.Value();
}

QRect NodeBase_Pen::Bounds() const
{
    if (points.empty())
        return {};
    int l = points[0].x, r = l, t = points[0].y, b = t, w = width;
    for (const PenPoint& pt : points) {
        l = std::min(l, pt.x);
        r = std::max(r, pt.x);
        t = std::min(t, pt.y);
        b = std::max(b, pt.y);
        w = std::max(w, pt.width);
    }
    // Half the widest pen plus 3 pixels: a widest point of 10 grows the box by 8 on each side.
    const int m = w / 2 + 3;
    return QRect(QPoint(l, t), QPoint(r, b)).adjusted(-m, -m, m, m);
}

bool NodeBase_Pen::IsDot() const
{
    return !points.empty() && std::all_of(points.begin(), points.end(),
                                          [&](const PenPoint& q) { return q.x == points[0].x && q.y == points[0].y; });
}
