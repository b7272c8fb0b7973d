/*
 * Pure arithmetic that carries a pen position from tablet units to desktop pixels and shapes raw
 * pressure. Two routes share the monitor lookup: CursorPoint, ApplyCalibration and MouseToPixels
 * for the mouse, PacketPoint and PacketToPixels for the virtual tablet. MapWorkArea comes before
 * either. Nothing is kept between calls, and integer products are widened to 64 bits before
 * dividing.
 */
#include "PenMath.h"

#include <algorithm>
#include <cmath>

namespace padhost {
namespace {

// Division rounding towards minus infinity, so pixels left of the origin
// stay on their side.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    // C++ division truncates towards zero, so an inexact negative quotient is one too high: -1 /
    // 65536 gives 0 and becomes -1.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

const Monitor& ScreenLayout::Selected(int sel) const
{
    // The list must hold at least one monitor, since an out-of-range sel falls back to index 0.
    const int usable = std::min<int>(static_cast<int>(monitors.size()), 3);
    return sel >= 0 && sel < usable ? monitors[sel] : monitors[0];
}

Monitor ScreenLayout::Virtual() const
{
    Monitor v = monitors.empty() ? Monitor{} : monitors[0];
    for (const Monitor& m : monitors) {
        v.left = std::min(v.left, m.left);
        v.top = std::min(v.top, m.top);
        v.right = std::max(v.right, m.right);
        v.bottom = std::max(v.bottom, m.bottom);
    }
    return v;
}

int CurvePressure(int raw, int n)
{
    raw = std::clamp(raw, 0, 2047);
    n = std::clamp(n, -3, 3);
    // Half pressure, 1024, gives 512 at n = 1 and 1448 at n = -1. With positive n a faint touch
    // truncates to 0: raw 45 at n = 1 comes to 0.98, which the processor takes as no contact.
    return static_cast<int>(static_cast<std::int64_t>(std::pow(raw / 2048.0, std::pow(2.0, n)) * 2048.0));
}

std::optional<TabletPoint> MapWorkArea(int x, int y, const Rect& area, int maxX, int maxY, bool leftHand)
{
    const Rect a = area.Empty() ? Rect{0, 0, maxX, maxY} : area;
    if (!a.Contains(x, y))
        return std::nullopt;
    // With an area from 1000 to 3000 and maxX 8000, x = 1500 becomes 500 / 2000 * 8000 = 2000, or
    // 6000 for the left hand.
    TabletPoint p{static_cast<int>(static_cast<double>(x - a.left) / (a.right - a.left) * maxX),
                  static_cast<int>(static_cast<double>(y - a.top) / (a.bottom - a.top) * maxY)};
    if (leftHand)
        p = {maxX - p.x, maxY - p.y};
    return p;
}

int OffsetX(const Monitor& m, const Monitor& primary)
{
    if (m.left == primary.left)
        return 0;
    if (m.left > primary.left)
        return 65536;
    // A 1280 pixel wide monitor left of a 1920 wide primary starts at -43690.
    return -static_cast<int>(static_cast<std::int64_t>(std::abs(m.Width())) * 65536 / primary.Width());
}

int OffsetY(const Monitor& m, const Monitor& primary)
{
    if (m.top == primary.top)
        return 0;
    if (m.top > primary.top)
        return 65536;
    return -static_cast<int>(static_cast<std::int64_t>(std::abs(m.Height())) * 65536 / primary.Height());
}

MousePoint CursorPoint(int x, int y, int maxX, int maxY, const ScreenLayout& screens, int sel)
{
    const Monitor& s = screens.Selected(sel);
    const Monitor& p = screens.Primary();
    const std::int64_t w = std::abs(s.Width()), h = std::abs(s.Height());
    const std::int64_t cx = std::max(p.Width(), 1), cy = std::max(p.Height(), 1);
    const std::int64_t xn = static_cast<std::int64_t>(x) * 65536 / std::max(maxX, 1);
    const std::int64_t yn = static_cast<std::int64_t>(y) * 65536 / std::max(maxY, 1);
    // The tablet's middle on such a 1280 wide left monitor: xn is 32768, scaled to 21845, and
    // adding -43690 gives -21845, which MouseToPixels floors to pixel -640.
    return MousePoint{static_cast<int>(w * xn / cx + OffsetX(s, p)), static_cast<int>(yn * h / cy + OffsetY(s, p))};
}

MousePoint ApplyCalibration(MousePoint p, const Calibration& c)
{
    if (c.g == 0)
        return p;
    const std::int64_t x = p.x, y = p.y;
    return MousePoint{static_cast<int>((c.a * x + c.b * y + c.c) / c.g),
                      static_cast<int>((c.d * x + c.e * y + c.f) / c.g)};
}

PixelPoint MouseToPixels(MousePoint m, const ScreenLayout& screens)
{
    const Monitor& p = screens.Primary();
    return PixelPoint{p.left + static_cast<int>(FloorDiv(static_cast<std::int64_t>(m.x) * p.Width(), 65536)),
                      p.top + static_cast<int>(FloorDiv(static_cast<std::int64_t>(m.y) * p.Height(), 65536))};
}

TabletPoint PacketPoint(int x, int y, int maxX, int maxY, const ScreenLayout& screens, int sel)
{
    if (screens.monitors.size() < 2)
        return TabletPoint{x, y};
    const Monitor& s = screens.Selected(sel);
    const Monitor v = screens.Virtual();
    const std::int64_t vw = std::max(v.Width(), 1), vh = std::max(v.Height(), 1);
    // With 1920 and 1280 wide monitors side by side and maxX 8000, x = 4000 on the second gives
    // 4800 + 1600 = 6400, which is pixel 2560 of 3200.
    return TabletPoint{
        static_cast<int>(static_cast<std::int64_t>(maxX) * (s.left - v.left) / vw + std::int64_t(s.Width()) * x / vw),
        static_cast<int>(static_cast<std::int64_t>(maxY) * (s.top - v.top) / vh + std::int64_t(s.Height()) * y / vh)};
}

PixelPoint PacketToPixels(TabletPoint t, int maxX, int maxY, const ScreenLayout& screens)
{
    const Monitor v = screens.Virtual();
    return PixelPoint{v.left + static_cast<int>(static_cast<std::int64_t>(t.x) * v.Width() / std::max(maxX, 1)),
                      v.top + static_cast<int>(static_cast<std::int64_t>(t.y) * v.Height() / std::max(maxY, 1))};
}

} // namespace padhost
