/*
 * Computes where the five calibration targets lie, in pixels for drawing and in mouse units for
 * fitting, takes the touches one by one and fits an affine transform from touches to targets by
 * least squares. CalibrationRun stores touches in the order they come and FitCalibration pairs
 * them with targets by index, so both target functions must keep the same order.
 */
#include "CalibrationModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace padhost {

PixelPoint CalibrationTarget(int i, int w, int h)
{
    switch (i) {
    case 0:
        return {w / 4, h / 4};
    case 1:
        return {3 * w / 4, h / 4};
    case 2:
        return {3 * w / 4, 3 * h / 4};
    case 3:
        return {w / 4, 3 * h / 4};
    default:
        return {w / 2, h / 2};
    }
}

// 65536 units span the primary monitor: on a 1920 wide primary the first target lies 1 * 1920 *
// 65536 / (4 * 1920) = 16384 from the left edge. The 64-bit product matters, as 3 * size * 65536
// leaves the int range from 10923 pixels on.
MousePoint CalibrationTargetUnits(int i, const Monitor& m, const Monitor& p)
{
    const std::int64_t w = std::abs(m.Width()), h = std::abs(m.Height());
    const std::int64_t cx = std::max(p.Width(), 1), cy = std::max(p.Height(), 1);
    const auto at = [](std::int64_t size, std::int64_t primary, int quarters) {
        return static_cast<int>(quarters * size * 65536 / (4 * primary));
    };
    static const int qx[] = {1, 3, 3, 1, 2};
    static const int qy[] = {1, 1, 3, 3, 2};
    const int k = std::clamp(i, 0, 4);
    return MousePoint{OffsetX(m, p) + at(w, cx, qx[k]), OffsetY(m, p) + at(h, cy, qy[k])};
}

std::optional<Calibration> FitCalibration(const std::array<MousePoint, kCalibrationPoints>& measured,
                                          const std::array<MousePoint, kCalibrationPoints>& targets)
{
    using R = long double;
    // Sums for the normal equations of tx = a*x + b*y + c and ty = d*x + e*y + f; x and y are
    // touches, X and Y targets.
    R sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0;
    R sxX = 0, syX = 0, sX = 0, sxY = 0, syY = 0, sY = 0;
    for (int i = 0; i < kCalibrationPoints; ++i) {
        const R x = measured[i].x, y = measured[i].y, tx = targets[i].x, ty = targets[i].y;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
        sx += x;
        sy += y;
        sxX += x * tx;
        syX += y * tx;
        sX += tx;
        sxY += x * ty;
        syY += y * ty;
        sY += ty;
    }
    const R n = kCalibrationPoints;
    const auto det3 = [](R a, R b, R c, R d, R e, R f, R g, R h, R i) {
        return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    };
    const R det = det3(sxx, sxy, sx, sxy, syy, sy, sx, sy, n);
    // Touches on one point or one line fix no transform; at these magnitudes
    // rounding leaves such a determinant tiny rather than 0.
    if (std::fabs(det) < 0.1L || std::fabs(det) <= 1e-12L * std::fabs(sxx * syy * n))
        return std::nullopt;
    // Cramer's rule, each column replaced by the right-hand side in turn.
    const auto solve = [&](R r0, R r1, R r2, int* a, int* b, int* c) {
        const R da = det3(r0, sxy, sx, r1, syy, sy, r2, sy, n);
        const R db = det3(sxx, r0, sx, sxy, r1, sy, sx, r2, n);
        const R dc = det3(sxx, sxy, r0, sxy, syy, r1, sx, sy, r2);
        const R lim = std::numeric_limits<int>::max();
        // Fixed point with 8 fractional bits: a factor of 1.5 becomes 384. The range is checked
        // before the casts, since a larger value would not fit an int.
        const R va = da / det * 256, vb = db / det * 256, vc = dc / det * 256;
        if (std::fabs(va) > lim || std::fabs(vb) > lim || std::fabs(vc) > lim)
            return false;
        *a = static_cast<int>(std::lround(va));
        *b = static_cast<int>(std::lround(vb));
        *c = static_cast<int>(std::lround(vc));
        return true;
    };
    Calibration c;
    if (!solve(sxX, syX, sX, &c.a, &c.b, &c.c) || !solve(sxY, syY, sY, &c.d, &c.e, &c.f))
        return std::nullopt;
    c.g = 256;
    return c;
}

void CalibrationRun::Start()
{
    running_ = true;
    step_ = 0;
    last_ = {0, 0};
}

bool CalibrationRun::Touch(MousePoint p)
{
    if (!running_ || Done())
        return false;
    // A touch is a repeat only when both axes are near: after (16384, 16384), values from 15884 to
    // 16883 on both are dropped. A run starts with last_ at (0, 0), so a first touch within the
    // debounce of that corner is dropped too.
    const auto near = [](int v, int last) { return v >= last - kTouchDebounce && v < last + kTouchDebounce; };
    if (near(p.x, last_.x) && near(p.y, last_.y))
        return false;
    measured_[step_++] = p;
    last_ = p;
    return true;
}

} // namespace padhost
