/*
 * Rectangle arithmetic without shared state: it trims a region for the encoder, steps between two
 * rectangles and fits one into the picture. FitInto supplies the scale and offsets with which
 * PlaceOverlay moves the visible part of a window from screen to picture coordinates. Right and
 * bottom edges are exclusive, so rectangles that merely touch do not intersect.
 */
#include "RecordGeometry.h"

#include <algorithm>

namespace rec {

RECT CheckRect(RECT region)
{
    int w = region.right - region.left;
    int h = region.bottom - region.top;
    // A region of 1003 x 602 becomes 1000 x 600; its top left corner stays put.
    w = w < 8 ? 0 : w - w % 8;
    h -= h % 4;
    return RECT{region.left, region.top, region.left + w, region.top + h};
}

RECT ZoomStepRect(const RECT& from, const RECT& to, int step, int steps)
{
    if (steps < 2 || step >= steps)
        return to;
    // The products are formed in long long so they cannot overflow an int. At step 1 of 4 an edge
    // going from 100 to 200 is at (3 * 100 + 200) / 4 = 125.
    auto edge = [&](long long p, long long r) { return static_cast<int>(((steps - step) * p + step * r) / steps); };
    return RECT{edge(from.left, to.left), edge(from.top, to.top), edge(from.right, to.right),
                edge(from.bottom, to.bottom)};
}

Fit FitInto(int w, int h, int pw, int ph)
{
    Fit f;
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0)
        return f;
    if (w == pw && h == ph) {
        f.w = pw;
        f.h = ph;
        return f;
    }
    int dstW = static_cast<int>(static_cast<long long>(ph) * w / h);
    int dstH = ph;
    // For 1920 x 1080 in 800 x 800 the full height would need a width of 1422, so the width
    // becomes 800, the height 450 and y 175.
    if (dstW > pw) {
        dstW = pw;
        dstH = static_cast<int>(static_cast<long long>(pw) * h / w);
    }
    f.w = std::max(dstW, 1);
    f.h = std::max(dstH, 1);
    f.x = (pw - f.w) / 2;
    f.y = (ph - f.h) / 2;
    f.k = static_cast<double>(f.h) / h;
    return f;
}

bool Intersects(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT{};
    return r;
}

OverlayPlace PlaceOverlay(const RECT& win, const RECT& region, const Fit& fit)
{
    OverlayPlace p;
    if (!Intersects(win, region))
        return p;
    // At most one of dX and srcX is above zero: a window starting left of the region loses srcX
    // columns, one starting inside it is shifted by dX.
    const int dX = std::max(win.left - region.left, 0);
    const int dY = std::max(win.top - region.top, 0);
    p.srcX = std::max(region.left - win.left, 0);
    p.srcY = std::max(region.top - win.top, 0);
    // Clipped to the region (the part outside it is never painted).
    const int cw = std::min(win.right, region.right) - std::max(win.left, region.left);
    const int ch = std::min(win.bottom, region.bottom) - std::max(win.top, region.top);
    p.dstX = static_cast<int>(dX * fit.k + fit.x);
    p.dstY = static_cast<int>(dY * fit.k + fit.y);
    p.srcW = cw;
    p.srcH = ch;
    p.w = static_cast<int>(cw * fit.k);
    p.h = static_cast<int>(ch * fit.k);
    p.visible = p.w > 0 && p.h > 0;
    return p;
}

} // namespace rec
