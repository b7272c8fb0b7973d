#pragma once
#include <QPoint>
#include <QRect>

#include <array>

// The compasses without a painter: the figure standing on needle and
// pencil, angles around the needle and the arc a drag sweeps. Angles are in
// degrees, clockwise on the screen from three o'clock, in [0, 360).
namespace teach {

constexpr double kLegLength = 250.0;
constexpr double kLegWidth = 20.0;
constexpr double kTaperLength = 100.0;

// Direction from needle to pencil in the compasses' own numbering: 0 right
// and above, 1 right and below, 2 left and below, 3 left and above, 4 the
// same point, 5 same row, 6 same column.
int CompassesClass(QPoint needle, QPoint pencil);

struct CompassesFigure {
    bool empty = true; // needle and pencil coincide
    QPoint hinge;
    QPoint mid;            // where the radius text stands
    double hingeWidth = 0; // leg width at the hinge
    std::array<QPoint, 4> needleLeg{};
    std::array<QPoint, 4> pencilLeg{};
    std::array<QPoint, 3> lead{}; // the pencil's tip
    std::array<QPoint, 6> knob{};
    std::array<QPoint, 4> handle{};
    QRect close;   // the close icon, on the handle's top
    QRect leadBox; // the rectangle round the lead: grabbed to open or close
    QRect grip;    // box of the ellipse round the pencil that starts an arc
    QRect bounds;  // what the drawing may cover without an arc
};
// Opened wider than two legs, the hinge sits at the midpoint and the legs
// lie along the line between needle and pencil.
CompassesFigure Compasses(QPoint needle, QPoint pencil);

// Angle of p around the needle; 0 for the needle itself.
double AngleAround(QPoint needle, QPoint p);
// The point of the circle of radius r round the needle on the ray to p.
QPoint PencilOnCircle(QPoint needle, double r, QPoint p);

// The arc of one drag: it grows forwards to the furthest angle reached and
// backwards when the pointer goes back past its start.
struct ArcSweep {
    double start = 0;
    double end = 0;
    double last = 0;
    double sweep = 0;

    void Begin(double angle) { start = end = last = angle, sweep = 0; }
    void Step(double angle);
};

} // namespace teach
