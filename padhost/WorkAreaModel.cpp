/*
 * Tracks the work area as a pixel rectangle inside the tablet's rectangle and converts it to and
 * from percent ratios. Press picks a handle and saves the rectangle, each Move applies the whole
 * pointer offset to that saved copy and clamps it, and Release ends the drag and recomputes the
 * ratios. During a drag the ratios therefore lag behind the rectangle. Two free functions at the
 * end place the key buttons around the same area.
 */
#include "WorkAreaModel.h"

#include <algorithm>

namespace padhost {
namespace {

int W(const Rect& r)
{
    return r.right - r.left;
}
int H(const Rect& r)
{
    return r.bottom - r.top;
}

} // namespace

WorkAreaModel::WorkAreaModel(Rect area, Ratios ratios, bool softKeysDisabled)
    : area_(area), ratios_(ratios), softDisabled_(softKeysDisabled)
{
    // Reversed or equal ratios fall back to the whole area. With an area from 90 to 410, ratios 25
    // and 75 give the edges 170 and 330.
    if (ratios_.left >= ratios_.right || ratios_.top >= ratios_.bottom)
        ratios_ = Ratios{};
    rect_ = Rect{area_.left + W(area_) * ratios_.left / 100, area_.top + H(area_) * ratios_.top / 100,
                 area_.left + W(area_) * ratios_.right / 100, area_.top + H(area_) * ratios_.bottom / 100};
    base_ = rect_;
}

Rect WorkAreaModel::Handle(int i) const
{
    const int cx = (rect_.left + rect_.right) / 2, cy = (rect_.top + rect_.bottom) / 2;
    const int xs[] = {rect_.left, cx, rect_.right, rect_.right, rect_.right, cx, rect_.left, rect_.left};
    const int ys[] = {rect_.top, rect_.top, rect_.top, cy, rect_.bottom, rect_.bottom, rect_.bottom, cy};
    const int h = kHandleSize / 2;
    return Rect{xs[i] - h, ys[i] - h, xs[i] + h, ys[i] + h};
}

int WorkAreaModel::HitTest(int x, int y) const
{
    // Handles are tested before the inside because each one overlaps the rectangle; otherwise its
    // inner part would start a move of the whole area.
    for (int i = 0; i < 8; ++i)
        if (Handle(i).Contains(x, y))
            return i;
    return rect_.Contains(x, y) ? kHandleInside : -1;
}

void WorkAreaModel::Press(int x, int y)
{
    handle_ = HitTest(x, y);
    pressX_ = x;
    pressY_ = y;
    base_ = rect_;
}

void WorkAreaModel::Move(int x, int y)
{
    if (handle_ < 0)
        return;
    // The offset counts from the press point and is applied to base_, not to the last clamped
    // result, so a pointer that overshoots the edge and returns finds the rectangle back in step.
    const int dx = x - pressX_, dy = y - pressY_;
    Rect r = base_;
    const int h = handle_;
    // A corner moves two edges, a side handle one, and the inside all four.
    const bool left = h == 0 || h == 6 || h == 7 || h == kHandleInside;
    const bool right = h == 2 || h == 3 || h == 4 || h == kHandleInside;
    const bool top = h == 0 || h == 1 || h == 2 || h == kHandleInside;
    const bool bottom = h == 4 || h == 5 || h == 6 || h == kHandleInside;
    if (left)
        r.left += dx;
    if (right)
        r.right += dx;
    if (top)
        r.top += dy;
    if (bottom)
        r.bottom += dy;
    Clamp(&r, h);
    rect_ = r;
}

void WorkAreaModel::Clamp(Rect* r, int handle) const
{
    // With soft keys on, the top sixteenth is kept free: for an area from 40 to 240 the top cannot
    // go above 52.
    const int minTop = softDisabled_ ? area_.top : area_.top + H(area_) / 16;
    // An area smaller than the minimum lowers it, so the limit can still be met.
    const int minW = std::min(kMinWorkAreaPixels, W(area_)), minH = std::min(kMinWorkAreaPixels, area_.bottom - minTop);
    if (handle == kHandleInside) {
        // Moved whole: keeps its size, stays inside.
        const int w = std::min(W(*r), W(area_)), hgt = std::min(H(*r), area_.bottom - minTop);
        r->left = std::clamp(r->left, area_.left, area_.right - w);
        r->top = std::clamp(r->top, minTop, area_.bottom - hgt);
        r->right = r->left + w;
        r->bottom = r->top + hgt;
        return;
    }
    r->left = std::max(r->left, area_.left);
    r->right = std::min(r->right, area_.right);
    r->top = std::max(r->top, minTop);
    r->bottom = std::min(r->bottom, area_.bottom);
    // Edges stay ordered with a minimum size: the moved edge stops.
    if (W(*r) < minW) {
        // The edge that differs from base_ is taken as the dragged one. With the right edge at
        // 330, a left edge pulled to 400 stops at 310.
        if (r->left != base_.left)
            r->left = r->right - minW;
        else
            r->right = r->left + minW;
    }
    if (H(*r) < minH) {
        if (r->top != base_.top)
            r->top = r->bottom - minH;
        else
            r->bottom = r->top + minH;
    }
}

void WorkAreaModel::Release()
{
    // Without a drag the ratios stay untouched, so a click outside the work area does not round
    // them anew.
    if (handle_ < 0)
        return;
    handle_ = -1;
    base_ = rect_;
    ComputeRatios();
}

void WorkAreaModel::ComputeRatios()
{
    // Division truncates: a left edge 80 pixels into 320 gives 25, one at 105 gives 32. The floor
    // of 1 avoids dividing by zero.
    const int w = std::max(W(area_), 1), h = std::max(H(area_), 1);
    ratios_ = Ratios{(rect_.left - area_.left) * 100 / w, (rect_.right - area_.left) * 100 / w,
                     (rect_.top - area_.top) * 100 / h, (rect_.bottom - area_.top) * 100 / h};
}

void WorkAreaModel::FullArea()
{
    rect_ = area_;
    base_ = rect_;
    ratios_ = Ratios{};
    // The full area includes the strip of the soft keys, so they go off with it.
    softDisabled_ = true;
}

void WorkAreaModel::DisableSoftKeys()
{
    softDisabled_ = true;
}

void WorkAreaModel::EnableSoftKeys()
{
    softDisabled_ = false;
    const int h = H(area_);
    // A height of 200 moves the top down 16 pixels, which is stored as 8 percent, whatever the top
    // was before.
    rect_.top = area_.top + h / 12;
    ratios_.top = (h / 12) * 100 / std::max(h, 1);
    // A bottom edge above the new top would leave no area.
    if (rect_.bottom - rect_.top < std::min(kMinWorkAreaPixels, h)) {
        // With the area at 40 to 240, a bottom at 60 is too close to the new top at 56 and moves
        // to 76, or 18 percent.
        rect_.bottom = std::min(area_.bottom, rect_.top + kMinWorkAreaPixels);
        ratios_.bottom = (rect_.bottom - area_.top) * 100 / std::max(h, 1);
    }
    base_ = rect_;
}

Rect SoftKeyButton(int i, int n, const Rect& area)
{
    const int w = W(area);
    n = std::max(n, 1);
    // Multiplying before dividing spreads the remainder over the keys: three keys on 320 pixels
    // split at 106 and 213. The one-pixel insets leave a gap between neighbours.
    return Rect{area.left + i * w / n + 1, area.top + 1, area.left + (i + 1) * w / n - 1, area.top + 20};
}

Rect ExpressKeyButton(int i, int m, int columns, const Rect& area)
{
    const int h = H(area);
    m = std::max(m, 1);
    // Any column count other than 2 is laid out as one column.
    if (columns != 2)
        return Rect{area.left - 50, area.top + h * i / m + 1, area.left - 10, area.top + h * (i + 1) / m - 1};
    const int rows = (m + 1) / 2;
    // Even keys take the outer column and odd ones the inner, which ends at the tablet's edge. Key
    // 3 of 8 beside an area at (90, 40), 200 high, starts at (61, 90).
    const int x = area.left + (i % 2) * 30 - 59;
    const int y = area.top + h * (i / 2) / rows;
    return Rect{x, y, x + 29, y + h / rows};
}

} // namespace padhost
