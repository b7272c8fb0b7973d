/*
 * Pure rectangle arithmetic without state or widgets. ZoneAt classifies a point, and its result
 * selects both the cursor and the edges that DragRect moves. Cascade places a window, while
 * LetterBox and MapToPicture relate a picture's pixels to the area it is shown in. Right and
 * bottom edges are exclusive throughout, so a width is right minus left.
 */
#include "CameraGeometry.h"

#include <algorithm>

namespace camera_geometry {

// The strip is tested first and is taller than the edge band, so no top zone can be hit while it
// is shown. In a client width of 200, x = 14 is left, x = 186 is right and x = 185 is neither.
int ZoneAt(int x, int y, int clientWidth, int clientHeight, bool stripShown)
{
    if (stripShown && y < kStripHeight)
        return kStrip;
    const bool left = x < kEdge;
    const bool right = x > clientWidth - kEdge;
    if (y < kEdge)
        return left ? kTopLeft : right ? kTopRight : kTop;
    if (y > clientHeight - kEdge)
        return left ? kBottomLeft : right ? kBottomRight : kBottom;
    return left ? kLeft : right ? kRight : kMove;
}

Qt::CursorShape CursorFor(int zone)
{
    switch (zone) {
    case kLeft:
    case kRight:
        return Qt::SizeHorCursor;
    case kTop:
    case kBottom:
        return Qt::SizeVerCursor;
    case kTopLeft:
    case kBottomRight:
        return Qt::SizeFDiagCursor;
    case kTopRight:
    case kBottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The clamp is measured from the opposite edge, which stays put. With left 100, right 300, zone
// kLeft and dx = 150, left becomes min(250, 220) = 220 and the width stops at 80.
RECT DragRect(const RECT& start, int zone, int dx, int dy)
{
    RECT r = start;
    const bool left = zone == kLeft || zone == kTopLeft || zone == kBottomLeft;
    const bool right = zone == kRight || zone == kTopRight || zone == kBottomRight;
    const bool top = zone == kTop || zone == kTopLeft || zone == kTopRight;
    const bool bottom = zone == kBottom || zone == kBottomLeft || zone == kBottomRight;
    if (!left && !right && !top && !bottom) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        return r;
    }
    if (left)
        r.left = std::min(start.left + dx, start.right - kMinWidth);
    if (right)
        r.right = std::max(start.right + dx, start.left + kMinWidth);
    if (top)
        r.top = std::min(start.top + dy, start.bottom - kMinHeight);
    if (bottom)
        r.bottom = std::max(start.bottom + dy, start.top + kMinHeight);
    return r;
}

RECT Cascade(const RECT& next, int count, int screenWidth, int screenHeight)
{
    RECT r = next;
    const int w = r.Width(), h = r.Height();
    r.left += count * 200;
    r.top += count * 200;
    // Only the left and top edges are tested: 1700 + 200 stays on a 1920 screen, while 1700 + 400
    // restarts at 0.
    if (r.left >= screenWidth)
        r.left = 0;
    if (r.top >= screenHeight)
        r.top = 0;
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

RECT LetterBox(const RECT& a, int w, int h)
{
    const long long aw = a.Width(), ah = a.Height();
    // Shapes are compared by cross products in 64 bits, which avoids both rounding and int
    // overflow.
    if (w <= 0 || h <= 0 || ah * w == aw * h)
        return a;
    RECT r = a;
    if (aw * h < ah * w) {
        // k is the spare height. For a 1600 x 900 picture in a 400 x 400 area it is 400 - 225 =
        // 175, so 87 goes from each side and 226 rows remain.
        const int k = static_cast<int>(ah - aw * h / w);
        r.top = a.top + k / 2;
        r.bottom = a.bottom - k / 2;
    } else {
        const int k = static_cast<int>(aw - ah * w / h);
        r.left = a.left + k / 2;
        r.right = a.right - k / 2;
    }
    return r;
}

RECT MapToPicture(const RECT& frame, const RECT& picture, int w, int h)
{
    RECT c;
    c.left = std::max(frame.left, picture.left);
    c.top = std::max(frame.top, picture.top);
    c.right = std::min(frame.right, picture.right);
    c.bottom = std::min(frame.bottom, picture.bottom);
    const long long pw = picture.Width(), ph = picture.Height();
    // No overlap gives an empty rectangle, and the test also guards the divisions below.
    if (pw <= 0 || ph <= 0 || c.right <= c.left || c.bottom <= c.top)
        return RECT{};
    RECT r;
    // With the picture shown from 100 to 500 and w = 1600, a frame edge at 200 maps to 1600 * 100
    // / 400 = 400.
    r.left = static_cast<int>(static_cast<long long>(w) * (c.left - picture.left) / pw);
    r.right = static_cast<int>(static_cast<long long>(w) * (c.right - picture.left) / pw);
    r.top = static_cast<int>(static_cast<long long>(h) * (c.top - picture.top) / ph);
    r.bottom = static_cast<int>(static_cast<long long>(h) * (c.bottom - picture.top) / ph);
    return r;
}

} // namespace camera_geometry
