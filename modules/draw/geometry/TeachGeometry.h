#pragma once
#include <QPoint>
#include <QRect>

#include <array>
#include <vector>

// Geometry of the teaching tools without a painter: corners, icon
// rectangles, ticks and label origins in board pixels. Doubles become pixels
// by truncation toward zero; the constants are the board's own.
namespace teach {

constexpr double kQuarterTurn = 1.5707963;
constexpr double kFullTurn = 6.2831852;
constexpr int kRotateHalf = 12; // the rotate handle: 24 x 24 on the end point
constexpr int kCloseHalf = 10;  // the close icon: 20 x 20
constexpr int kScaleStep = 5;   // pixels between two small ticks
constexpr double kRulerBreadth = 80.0;

// v toward zero as an int; NaN gives 0 and values beyond +-1e9 are clamped,
// so no value out of int's range is ever converted.
int Trunc(double v);
// arccos and arcsin with the argument clamped to [-1, 1].
double Acos(double v);
double Asin(double v);

// Direction from p to q: 0 right and above, 1 left and above, 2 left and
// below, 3 right and below, 4 the same point, 5 same row, 6 same column.
int DirectionClass(QPoint p, QPoint q);

// Signs of the direction from start to end: (sx, sy) the signs of dx and dy,
// (nx, ny) = (-sy, sx), so (nx |dy|, ny |dx|) is the direction turned a
// quarter turn clockwise on the screen.
struct Signs {
    double nx = 0, ny = 0, sx = 0, sy = 0;
};
Signs DirectionSigns(QPoint start, QPoint end);

// The square of half-size h centred on c, as (left, top, width, height).
QRect Square(QPoint c, int h);

// One tick of a scale: from `base` to `end`, drawn in the inverse of the
// picture at `end`; a label "%d" of `label` at `labelAt` when label >= 0.
struct Tick {
    QPoint base;
    QPoint end;
    int length = 0;
    int label = -1;
    QPoint labelAt;
};

// The scale along the measuring edge of the ruler (first tick 5 pixels in)
// or of a set square (first tick 20 pixels in, the last 40 pixels free). At
// most maxLength / 5 ticks, spread over the whole edge.
std::vector<Tick> EdgeScale(QPoint start, QPoint end, double maxLength, bool setSquare);

// Ruler: body on the clockwise side of start -> end, 80 pixels broad.
struct RulerShape {
    bool empty = true; // start and end coincide: nothing drawn, not hit
    std::array<QPoint, 4> corners{};
    QRect close;
    QRect rotate;
    QRect bounds; // what the drawing may cover
};
RulerShape Ruler(QPoint start, QPoint end, double maxLength);

// Set square: right angle at the start, second leg on the clockwise side,
// sqrt(3)/3 (30 degrees) or 1 (45 degrees) times the measuring edge.
struct SetSquareShape {
    bool empty = true;
    std::array<QPoint, 3> corners{};
    double secondLeg = 0;
    QRect close;
    QRect rotate;
    QRect bounds;
};
SetSquareShape SetSquare(QPoint start, QPoint end, double maxLength, bool thirty);

// Protractor: the half disc on the anticlockwise side of start -> end.
struct ProtractorLabel {
    int degrees = 0;
    QPoint anchor; // the inner end of the long tick; its colour is the label's
    QPoint origin; // anchor plus the offset of its direction class
};
struct ProtractorShape {
    bool empty = true;
    std::array<QPoint, 4> corners{};
    QPoint centre;
    double radius = 0;
    double baseAngle = 0; // radians, anticlockwise; points at the end point
    QRect close;
    QRect rotate;
    QRect arcBox;
    // The arc from the end radial to the start radial, anticlockwise on the
    // screen, in Qt's degrees (anticlockwise from three o'clock).
    double arcStartDeg = 0;
    double arcSweepDeg = 0;
    std::vector<Tick> ticks; // outer point in base, inner point in end
    std::vector<ProtractorLabel> labels;
    QRect bounds;
};
ProtractorShape Protractor(QPoint start, QPoint end);

} // namespace teach
