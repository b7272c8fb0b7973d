/*
 * Turns two opposite corners of a drag, in whichever order, into the corner points of a cube and
 * the boxes of a cylinder.
 */
#include "SolidGeometry.h"

#include <algorithm>
#include <cmath>

#include "TeachGeometry.h"

namespace teach {

namespace {
std::array<QPoint, 4> Face(QPoint a, QPoint b)
{
    const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    const int t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
    return {QPoint(l, t), QPoint(r, t), QPoint(r, bo), QPoint(l, bo)};
}
} // namespace

std::array<QPoint, 8> CubeCorners(QPoint a, QPoint b)
{
    const std::array<QPoint, 4> f = Face(a, b);
    const int w = f[1].x() - f[0].x();
    const int g = w / 2;
    // A width of 100 moves the back face 50 right and about 57.7 up.
    const double k = std::sqrt(3.0) * w / 3.0;
    std::array<QPoint, 8> p{};
    for (int i = 0; i < 4; ++i) {
        p[i] = f[i];
        p[i + 4] = QPoint(Trunc(double(f[i].x()) + g), Trunc(f[i].y() - k));
    }
    return p;
}

CylinderShape Cylinder(QPoint a, QPoint b)
{
    CylinderShape s;
    s.corners = Face(a, b);
    const int left = s.corners[0].x(), right = s.corners[1].x();
    const int top = s.corners[0].y(), bottom = s.corners[2].y();
    // Half the ellipse height: a width of 100 gives 30, so each box is 60 high and centred on its
    // edge; below 4 wide it is 0.
    const int e = (3 * (right - left)) / 10;
    s.top = QRect(left, top - e, right - left, 2 * e);
    s.bottom = QRect(left, bottom - e, right - left, 2 * e);
    return s;
}

} // namespace teach
