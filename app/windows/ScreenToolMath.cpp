/*
 * Does the geometry of dragging a curtain rectangle and of hitting and resizing a round spot. It
 * works on the values passed in and keeps no state; only the curtain drag changes an argument in
 * place, and its result tells whether it did.
 */
#include "ScreenToolMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace screen_tool {

bool DragCurtain(RECT& r, int mode, int dx, int dy, int sx, int sy)
{
    switch (mode) {
    case LeftEdge:
        // Movement up to and including kDragStep leaves the rectangle untouched and returns false.
        if (std::abs(dx) <= kDragStep)
            return false;
        r.left += dx;
        if (r.right - r.left < kMinCurtain)
            r.left = r.right - kMinCurtain;
        // The screen limit is applied after the minimum width and therefore wins over it.
        r.left = std::max(r.left, 0);
        return true;
    case RightEdge:
        if (std::abs(dx) <= kDragStep)
            return false;
        r.right += dx;
        if (r.right - r.left < kMinCurtain)
            r.right = r.left + kMinCurtain;
        r.right = std::min(r.right, sx);
        return true;
    case TopEdge:
        if (std::abs(dy) <= kDragStep)
            return false;
        r.top += dy;
        if (r.bottom - r.top < kMinCurtain)
            r.top = r.bottom - kMinCurtain;
        r.top = std::max(r.top, 0);
        return true;
    case BottomEdge:
        if (std::abs(dy) <= kDragStep)
            return false;
        r.bottom += dy;
        if (r.bottom - r.top < kMinCurtain)
            r.bottom = r.top + kMinCurtain;
        r.bottom = std::min(r.bottom, sy);
        return true;
    default:
        // Passing the step on one axis is enough, and then both offsets apply. The size stays the
        // same, and no screen limit is applied.
        if (std::abs(dx) <= kDragStep && std::abs(dy) <= kDragStep)
            return false;
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        return true;
    }
}

int EdgeDistance(const Spot& s, int x, int y)
{
    const RECT r = s.Rect();
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const float dx = static_cast<float>(x - cx);
    const float dy = static_cast<float>(y - cy);
    const float d = std::sqrt(dx * dx + dy * dy);
    // Negative inside, positive outside, with fractions cut toward zero. For a rectangle from 0 to
    // 100 both ways, the point (80, 90) is 50 from the centre, so the result is 0.
    return static_cast<int>(d - static_cast<float>((r.right - r.left) / 2));
}

int ResizeDiameter(int diameter, int e, int screenWidth, int screenHeight)
{
    // On a 1920 by 1080 screen the limit is 3840: 3800 plus 100 gives 3840, and 100 minus 150
    // gives 0. The sum is made in 64 bits so it cannot overflow before clamping.
    const long long most = 2LL * std::max(screenWidth, screenHeight);
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(diameter) + e, 0, most));
}

} // namespace screen_tool
