#pragma once
#include <QPoint>
#include <QRect>

#include <array>

// The solids of the shape panel without a painter, built on the dragged
// rectangle; depth and ellipse height follow its width only.
namespace teach {

// Front face p0..p3 (top left, top right, bottom right, bottom left of the
// rectangle), back face p4..p7 shifted by (w / 2, -sqrt(3) w / 3).
std::array<QPoint, 8> CubeCorners(QPoint a, QPoint b);

struct CylinderShape {
    std::array<QPoint, 4> corners{}; // the rectangle, as the cube's front face
    QRect top;                       // box of the top ellipse
    QRect bottom;                    // box of the bottom ellipse
};
CylinderShape Cylinder(QPoint a, QPoint b);

} // namespace teach
