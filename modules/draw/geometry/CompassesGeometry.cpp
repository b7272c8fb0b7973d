/*
 * Computes the outline of a pair of compasses from its needle and pencil points, and the arc a
 * drag sweeps round the needle. Compasses places the hinge above the midpoint, derives the leg
 * angles from it and sets the lead, knob, handle and icon boxes on those points; CompassesClass
 * picks the signs and angle formulas. AngleAround turns a pointer position into the degrees
 * ArcSweep works in. An ArcSweep needs Begin before its first Step, as each Step is judged against
 * the last angle.
 */
#include "CompassesGeometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "TeachGeometry.h"

namespace teach {

int CompassesClass(QPoint needle, QPoint pencil)
{
    if (pencil == needle)
        return 4;
    if (pencil.y() == needle.y())
        return 5;
    if (pencil.x() == needle.x())
        return 6;
    if (pencil.x() > needle.x())
        return pencil.y() < needle.y() ? 0 : 1;
    return pencil.y() > needle.y() ? 2 : 3;
}

namespace {
template <class C> void Grow(QRect& box, const C& pts)
{
    for (const QPoint& p : pts)
        box |= QRect(p, QSize(1, 1));
}
} // namespace

CompassesFigure Compasses(QPoint needle, QPoint pencil)
{
    CompassesFigure f;
    const double x1 = needle.x(), y1 = needle.y(), x2 = pencil.x(), y2 = pencil.y();
    const double dx = x2 - x1, dy = y2 - y1;
    const double adx = std::abs(dx), ady = std::abs(dy);
    const double l = std::sqrt(dx * dx + dy * dy);
    if (l == 0)
        return f;
    f.empty = false;
    const double L = kLegLength, W = kLegWidth, T = kTaperLength;
    const int cls = CompassesClass(needle, pencil);
    const bool left = cls == 2 || cls == 3 || (cls == 5 && x2 < x1);
    const double sigma = left ? -1.0 : 1.0;
    // Wider than two legs: no hinge angle, the legs lie along the line.
    const double open = Acos(l / (2 * L));

    f.mid = QPoint((needle.x() + pencil.x()) / 2, (needle.y() + pencil.y()) / 2);
    // Half the span over the leg length is the cosine at the foot: a span of 300 gives 0.6, so the
    // hinge stands about 200 above the midpoint. From 500 on Acos clamps and the hinge sits on the
    // midpoint.
    const QPoint h(f.mid.x(), f.mid.y() - Trunc(L * std::sin(open)));
    f.hinge = h;
    // Full leg width on a shared row, 0 on a shared column; w is the angle between the leg's axis
    // and its tapering edge.
    const double m = W * adx / l;
    const double w = Asin(m / T);
    f.hingeWidth = m;
    double alpha;
    if (h.x() == needle.x())
        alpha = kQuarterTurn;
    else if (h.y() == needle.y())
        alpha = open;
    else
        alpha = std::atan(std::abs(double(h.y()) - y1) / std::abs(double(h.x()) - x1));
    const double alphaNeedle = cls == 5 && left ? open : alpha;

    f.needleLeg = {needle,
                   QPoint(Trunc(x1 + sigma * T * std::cos(alphaNeedle + w)), Trunc(y1 - T * std::sin(alphaNeedle + w))),
                   QPoint(Trunc(h.x() - sigma * m * std::sin(alpha)), Trunc(h.y() - m * std::cos(alpha))), h};

    const double d = dx == 0 ? kQuarterTurn : std::atan(ady / adx);
    const double ph = std::hypot(x2 - h.x(), y2 - h.y());
    const double hn = std::hypot(double(h.x()) - x1, double(h.y()) - y1);
    // Law of cosines for the angle at the pencil between its leg and the line to the needle.
    // Adding d when the pencil is lower, or subtracting it when higher, gives the leg's slope.
    const double k = ph == 0 ? 0.0 : Acos((ph * ph + l * l - hn * hn) / (2 * l * ph));
    double beta;
    switch (cls) {
    case 1:
    case 2:
        beta = k + d;
        break;
    case 5:
        beta = left ? open : k - d;
        break;
    default:
        beta = k - d;
        break;
    }
    QPoint a(Trunc(x2 - sigma * T * std::cos(beta + w)), Trunc(y2 - T * std::sin(beta + w)));
    QPoint third(Trunc(h.x() + sigma * m * std::sin(alpha)), Trunc(h.y() - m * std::cos(alpha)));
    // Straight below the needle, k is about 0 and beta minus a quarter turn, which would put a
    // below the pencil, away from the hinge; the leg becomes a plain line instead.
    if (cls == 6 && y2 > y1)
        a = third = pencil;
    f.pencilLeg = {pencil, a, third, h};
    f.lead = {pencil, a,
              QPoint(Trunc(x2 - sigma * Trunc(std::cos(w) * T * std::cos(beta))),
                     Trunc(y2 - Trunc(std::cos(w) * T * std::sin(beta))))};

    const double kx = 21 * adx / l, k3 = 3 * adx / l;
    const double ky = (cls == 1 || cls == 3 ? -21.0 : 21.0) * ady / l;
    const double hx = h.x(), hy = h.y();
    f.knob = {QPoint(Trunc(hx - k3), Trunc(hy + 36)),      QPoint(Trunc(hx - kx), Trunc(hy + 21 + ky)),
              QPoint(Trunc(hx - kx), Trunc(hy - 21 + ky)), QPoint(Trunc(hx + kx), Trunc(hy - 21 - ky)),
              QPoint(Trunc(hx + kx), Trunc(hy + 21 - ky)), QPoint(Trunc(hx + k3), Trunc(hy + 36))};

    const int hh = Trunc(7 * adx / l);
    const double sh = dx == 0 ? 0.0 : ady / adx * hh;
    // One top corner follows the line's slope: with dx 300 and dy 400, hh is 4 and sh about 5.3,
    // so it stands about 70 above the hinge, the other 65.
    const int slanted = Trunc(hy - 65 - sh);
    const bool mirrored = cls == 1 || cls == 3;
    f.handle = {QPoint(h.x() - hh, h.y()), QPoint(h.x() - hh, mirrored ? slanted : h.y() - 65),
                QPoint(h.x() + hh, mirrored ? h.y() - 65 : slanted), QPoint(h.x() + hh, h.y())};

    f.close = Square(f.handle[2], kCloseHalf);
    QRect lead;
    Grow(lead, f.lead);
    f.leadBox = lead;
    f.grip = QRect(pencil.x() - 30, pencil.y() - 10, 60, 40);

    QRect b = f.close | f.grip | QRect(f.mid.x() - 4, f.mid.y() - 4, 100, 30);
    Grow(b, f.needleLeg);
    Grow(b, f.pencilLeg);
    Grow(b, f.lead);
    Grow(b, f.knob);
    Grow(b, f.handle);
    f.bounds = b.adjusted(-4, -4, 4, 4);
    return f;
}

double AngleAround(QPoint needle, QPoint p)
{
    const int x1 = needle.x(), y1 = needle.y();
    if (p == needle)
        return 0;
    if (p.x() == x1)
        return p.y() > y1 ? 90 : 270;
    if (p.y() == y1)
        return p.x() > x1 ? 0 : 180;
    // y grows downwards, so the angle runs clockwise: a point 10 right and 10 above gives -45,
    // returned as 315.
    const double t = std::atan((double(y1) - p.y()) / (double(x1) - p.x())) * 57.295780490442965;
    if (p.x() < x1)
        return t + 180;
    return p.y() > y1 ? t : t + 360;
}

QPoint PencilOnCircle(QPoint needle, double r, QPoint p)
{
    const int x1 = needle.x(), y1 = needle.y();
    // Also takes p on the needle itself, which goes straight below it, so d cannot be 0 further
    // down.
    if (p.x() == x1)
        return p.y() < y1 ? QPoint(x1, Trunc(y1 - r)) : QPoint(x1, Trunc(y1 + r));
    if (p.y() == y1)
        return p.x() < x1 ? QPoint(Trunc(x1 - r), p.y()) : QPoint(Trunc(x1 + r), p.y());
    const double dx = double(p.x()) - x1, dy = double(p.y()) - y1;
    const double d = std::sqrt(dx * dx + dy * dy);
    return QPoint(Trunc(x1 + r * dx / d), Trunc(y1 + r * dy / d));
}

namespace {
bool In(double v, double lo, double hi, bool loOpen, bool hiOpen)
{
    return (loOpen ? v > lo : v >= lo) && (hiOpen ? v < hi : v <= hi);
}
} // namespace

void ArcSweep::Step(double e)
{
    const double lp = last;
    bool forward;
    // Crossing zero counts as forward from above 350 to at most 50, and as backward the other way
    // round; other steps go by which angle is larger.
    if (In(lp, 350, 360, true, false) && In(e, 0, 50, false, true))
        forward = true;
    else if ((In(lp, 0, 50, false, true) && In(e, 350, 360, true, false)) || lp > e)
        forward = false;
    else
        forward = true;
    if (forward) {
        double g = e > start ? e - start : 360 - start + e;
        // Back on the start radial: a full turn only after going round.
        if (e == start && sweep < 180)
            g = 0;
        if (g > 0 && g > sweep) {
            end = e;
            sweep = g;
        }
    } else {
        const bool inside = start <= end ? (e >= start && e <= end) : (e >= start || e <= end);
        if (!inside && sweep < 360) {
            // With start and last at 5, a step to 355 gives delta -10: the sweep grows to 10 and
            // start wraps from -5 to 355.
            const double delta = lp > e ? e - lp : -(360 - e + lp);
            sweep = std::min(sweep - delta, 360.0);
            start += delta;
            while (start < 0)
                start += 360;
        }
    }
    last = e;
}

} // namespace teach
