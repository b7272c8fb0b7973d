/*
 * Lays out the ruler, the set squares and the protractor from a start and an end point.
 * DirectionSigns tells which side of the edge is which, and points along an edge or its normal
 * come from those signs times |dx| and |dy| over the length. EdgeScale builds the ticks apart from
 * the shapes, while Ruler and SetSquare reserve room for them through EdgeReach, so a change of
 * tick length must reach both. The protractor works by angles and carries its own ticks and
 * labels.
 */
#include "TeachGeometry.h"

#include <algorithm>
#include <cmath>

namespace teach {

int Trunc(double v)
{
    // clamp passes NaN through, and converting that to int is undefined, so it is caught first.
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

double Acos(double v)
{
    return std::acos(std::isnan(v) ? 1.0 : std::clamp(v, -1.0, 1.0));
}

double Asin(double v)
{
    return std::asin(std::isnan(v) ? 0.0 : std::clamp(v, -1.0, 1.0));
}

// Classes 1 and 3 are swapped against CompassesClass, so the two numberings cannot be mixed.
int DirectionClass(QPoint p, QPoint q)
{
    if (q == p)
        return 4;
    if (q.y() == p.y())
        return 5;
    if (q.x() == p.x())
        return 6;
    if (q.y() < p.y())
        return q.x() > p.x() ? 0 : 1;
    return q.x() < p.x() ? 2 : 3;
}

namespace {
double Sign(int v)
{
    return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
}

double Length(QPoint a, QPoint b)
{
    const double dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

// The box of `pts` grown by `margin`.
template <class C> QRect BoxOf(const C& pts, int margin)
{
    int l = pts.begin()->x(), r = l, t = pts.begin()->y(), b = t;
    for (const QPoint& p : pts) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return QRect(QPoint(l, t), QPoint(r, b)).adjusted(-margin, -margin, margin, margin);
}

// Around the measuring edge, as far as its ticks and labels may reach.
QRect EdgeReach(QPoint start, QPoint end, double len, double a)
{
    // Ticks are stretched by len / a: an edge of 1000 with a maximum of 500 has 56 pixel ticks,
    // for which 84 are reserved.
    const int reach = Trunc(28.0 * len / a) + 28;
    return BoxOf(std::array<QPoint, 2>{start, end}, reach);
}
} // namespace

Signs DirectionSigns(QPoint start, QPoint end)
{
    Signs s;
    s.sx = Sign(end.x() - start.x());
    s.sy = Sign(end.y() - start.y());
    s.nx = -s.sy;
    s.ny = s.sx;
    return s;
}

QRect Square(QPoint c, int h)
{
    return QRect(c.x() - h, c.y() - h, 2 * h, 2 * h);
}

std::vector<Tick> EdgeScale(QPoint start, QPoint end, double maxLength, bool setSquare)
{
    std::vector<Tick> ticks;
    const double len = Length(start, end);
    const double a = std::min(maxLength, len);
    // The negated test also stops a NaN, zero or negative maximum before the divisions by a.
    if (len == 0 || !(a > 0))
        return ticks;
    const Signs g = DirectionSigns(start, end);
    const double adx = std::abs(double(end.x()) - start.x()), ady = std::abs(double(end.y()) - start.y());
    const int n = Trunc(a / kScaleStep);
    const int shift = setSquare ? 4 : 1;
    // On an unstretched edge of 300, n is 60: a ruler's ticks stand at 5 to 300 with labels 0 to
    // 5, a set square's at 20 to 280 with labels 0 to 4.
    const int lastTick = setSquare ? n - 8 : n - 1;
    const int lastLabel = setSquare ? n - 20 : n - 4;
    // On a very short edge lastTick + 1 is negative, and as a size_t it would ask for a huge
    // reserve.
    ticks.reserve(static_cast<size_t>(std::max(lastTick + 1, 0)));
    for (int i = 0; i <= lastTick; ++i) {
        Tick t;
        t.base = QPoint(Trunc(start.x() + kScaleStep * g.sx * (i + shift) * adx / a),
                        Trunc(start.y() + kScaleStep * g.sy * (i + shift) * ady / a));
        t.length = i % 10 == 0 ? 28 : i % 5 == 0 ? 18 : 10;
        const double l = t.length;
        t.end = QPoint(Trunc(t.base.x() + g.nx * l * ady / a), Trunc(t.base.y() + g.ny * l * adx / a));
        if (i % 10 == 0 && i <= lastLabel) {
            t.label = i / 10;
            // Where the ticks point up, or straight left, the label moves on by half a tick: 14
            // pixels on an unstretched level or upright edge.
            const int oy = g.ny < 0 ? Trunc(0.5 * g.ny * l * adx / a) : 0;
            const int ox = g.ny == 0 && g.nx < 0 ? Trunc(0.5 * g.nx * l * ady / a) : 0;
            t.labelAt = t.end + QPoint(ox, oy);
        }
        ticks.push_back(t);
    }
    return ticks;
}

RulerShape Ruler(QPoint start, QPoint end, double maxLength)
{
    RulerShape r;
    const double len = Length(start, end);
    const double a = std::min(maxLength, len);
    if (len == 0 || !(a > 0))
        return r;
    r.empty = false;
    const double dx = double(end.x()) - start.x(), dy = double(end.y()) - start.y();
    // Acos covers only half a turn; an end above the start has a negative dy and takes the other
    // half.
    double theta = Acos(dx / len);
    if (dy < 0)
        theta = kFullTurn - theta;
    const double phi = theta + kQuarterTurn;
    const int b = static_cast<int>(kRulerBreadth);
    const QPoint p3(Trunc(std::cos(phi) * b + start.x()), Trunc(std::sin(phi) * b + start.y()));
    // The far side reuses the truncated offset of p3, which keeps it parallel to the measuring
    // edge.
    r.corners = {start, end, QPoint(end.x() - start.x() + p3.x(), end.y() - start.y() + p3.y()), p3};
    const Signs g = DirectionSigns(start, end);
    // Puts the close icon near the end: for a level, unstretched ruler of 300, k is 59, so c is
    // 295 along and 68 into the body.
    const int k = Trunc(a / kScaleStep - 3.0) + 2;
    const double adx = std::abs(dx), ady = std::abs(dy);
    const QPoint c(Trunc(Trunc(kScaleStep * g.sx * k * adx / a + start.x()) + g.nx * 68 * ady / a),
                   Trunc(Trunc(kScaleStep * g.sy * k * ady / a + start.y()) + g.ny * 68 * adx / a));
    r.close = Square(c, kCloseHalf);
    r.rotate = Square(end, kRotateHalf);
    r.bounds = BoxOf(r.corners, 28) | EdgeReach(start, end, len, a) | r.close | r.rotate;
    return r;
}

SetSquareShape SetSquare(QPoint start, QPoint end, double maxLength, bool thirty)
{
    SetSquareShape s;
    const double len = Length(start, end);
    const double a = std::min(maxLength, len);
    if (len == 0 || !(a > 0))
        return s;
    s.empty = false;
    const Signs g = DirectionSigns(start, end);
    const double adx = std::abs(double(end.x()) - start.x()), ady = std::abs(double(end.y()) - start.y());
    const double h = thirty ? std::sqrt(3.0) / 3.0 * a : a;
    s.secondLeg = h;
    // A 30 degree square on a level, unstretched edge of 300 has h at about 173.2, so its third
    // corner lies 173 from the start.
    s.corners = {start, end, QPoint(Trunc(h * g.nx * ady / a + start.x()), Trunc(h * g.ny * adx / a + start.y()))};
    const QPoint c(Trunc(Trunc(10 * g.sx * adx / a + start.x()) + 10 * g.nx * ady / a),
                   Trunc(Trunc(10 * g.sy * ady / a + start.y()) + 10 * g.ny * adx / a));
    s.close = Square(c, kCloseHalf);
    s.rotate = Square(end, kRotateHalf);
    s.bounds = BoxOf(s.corners, 28) | EdgeReach(start, end, len, a) | s.close | s.rotate;
    return s;
}

namespace {
constexpr double kDegree = 0.017453292222222222;    // 3.1415926 / 180
constexpr double kTenDegrees = 0.17453292222222222; // 3.1415926 / 18

QPoint AtAngle(QPoint c, double alpha, double r)
{
    return QPoint(Trunc(std::cos(alpha) * r + c.x()), Trunc(c.y() - std::sin(alpha) * r));
}

// Offset of a protractor label by the direction of its anchor from the centre.
QPoint LabelOffset(int cls, int d, QPoint anchor, QPoint start)
{
    // d is the anchor's direction in tens of degrees; in class 3, a d of 30 gives the offset (-6,
    // -12).
    switch (cls) {
    case 0:
        return {d - 9, 0};
    case 1:
        return {9 - d, 0};
    case 2:
        return {Trunc((d - 18) * 0.5), 18 - d};
    case 3:
        return {54 - 2 * d, 2 * d - 72};
    case 5:
        return {anchor.x() > start.x() ? -8 : 0, 0};
    case 6:
        return {0, anchor.y() > start.y() ? -9 : 0};
    default:
        return {0, 0};
    }
}

double QtDegrees(QPoint c, QPoint p)
{
    return std::atan2(double(c.y()) - p.y(), double(p.x()) - c.x()) * 180.0 / M_PI;
}
} // namespace

ProtractorShape Protractor(QPoint start, QPoint end)
{
    ProtractorShape s;
    const double len = Length(start, end);
    if (len == 0)
        return s;
    s.empty = false;
    const double dx = double(end.x()) - start.x();
    const double adx = std::abs(dx), ady = std::abs(double(end.y()) - start.y());
    const Signs g = DirectionSigns(start, end);
    const int cls = DirectionClass(start, end);
    double theta0 = Acos(dx / len);
    // Angles run anticlockwise here, so it is an end below the start that takes the other half
    // turn.
    if (cls == 2 || cls == 3 || (cls == 6 && end.y() > start.y()))
        theta0 = kFullTurn - theta0;
    s.baseAngle = theta0;
    s.radius = len * 0.5;
    s.corners = {start, end, QPoint(Trunc(end.x() - g.nx * ady * 0.5), Trunc(end.y() - g.ny * adx * 0.5)),
                 QPoint(Trunc(start.x() - g.nx * ady * 0.5), Trunc(start.y() - g.ny * adx * 0.5))};
    s.rotate = Square(end, kRotateHalf);
    s.centre = QPoint((start.x() + end.x()) / 2, (start.y() + end.y()) / 2);
    s.close = Square(AtAngle(s.centre, theta0 + kQuarterTurn, 20), kCloseHalf);

    const double r = s.radius;
    const QPoint c = s.centre;
    s.ticks.reserve(181);
    double alpha = theta0;
    for (int k = 0; k <= 180; ++k, alpha += kDegree) {
        Tick t;
        t.length = k % 10 == 0 ? 28 : k % 5 == 0 ? 18 : 10;
        t.base = AtAngle(c, alpha, r);
        t.end = AtAngle(c, alpha, r - t.length);
        s.ticks.push_back(t);
    }
    alpha = theta0;
    for (int j = 0; j <= 180; j += 10, alpha += kTenDegrees) {
        // The labels at both ends are left out; continue still runs the loop's step, so alpha
        // stays in line with j.
        if (j == 0 || j == 180)
            continue;
        ProtractorLabel l;
        l.degrees = j;
        l.anchor = AtAngle(c, alpha, r - 28);
        // alpha runs half a turn beyond theta0 and may pass a full one; folding keeps d within 0
        // to 36, the range LabelOffset's formulas are built on.
        const double folded = alpha > kFullTurn ? alpha - kFullTurn : alpha;
        const int d = Trunc(folded * 18.0 / 3.1415926);
        l.origin = l.anchor + LabelOffset(DirectionClass(c, l.anchor), d, l.anchor, start);
        s.labels.push_back(l);
    }
    const int left = Trunc(c.x() - r), top = Trunc(c.y() - r);
    s.arcBox = QRect(left, top, Trunc(c.x() + r) - left, Trunc(c.y() + r) - top);
    s.arcStartDeg = QtDegrees(c, end);
    double sweep = QtDegrees(c, start) - s.arcStartDeg;
    // atan2 jumps at 180 degrees: with the end at 180 and the start at 0 the difference is -180,
    // brought to 180 here. The centre is cut to whole pixels, so the sweep need not be exactly
    // 180.
    while (sweep <= 0)
        sweep += 360;
    while (sweep > 360)
        sweep -= 360;
    s.arcSweepDeg = sweep;
    const int m = Trunc(r) + 28;
    s.bounds = QRect(c.x() - m, c.y() - m, 2 * m, 2 * m) | s.close | s.rotate;
    return s;
}

} // namespace teach
