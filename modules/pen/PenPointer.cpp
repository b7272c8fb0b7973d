/*
 * Scales pen points to monitor pixels and plays them as pointer moves and left-button changes.
 * Point records which pen pressed the button, and Release uses that record to let go when a pen
 * closes or its receiver leaves. Both send output under the same lock, so two pens' steps cannot
 * interleave.
 */
#include "PenPointer.h"

#include <algorithm>
#include <cstdlib>

PenPointer::PenPointer(PointerOutput& out, Clock clock) : out_(out), clock_(std::move(clock)) {}

bool PenPointer::ToPixel(const PenLimits& limits, int cx, int cy, int x, int y, int* px, int* py)
{
    if (limits.maxX <= 0 || limits.maxY <= 0 || cx <= 0 || cy <= 0)
        return false;
    // With cx 1024 and maxX 4096, x 2048 gives 512; x 4096 gives 1024, which the clamp lowers to
    // 1023, the last column.
    const int ax = static_cast<int>(static_cast<float>(cx) / static_cast<float>(limits.maxX) * static_cast<float>(x));
    const int ay = static_cast<int>(static_cast<float>(cy) / static_cast<float>(limits.maxY) * static_cast<float>(y));
    *px = std::clamp(ax, 0, cx - 1);
    *py = std::clamp(ay, 0, cy - 1);
    return true;
}

void PenPointer::Point(int pen, const PenLimits& limits, int status, int x, int y)
{
    if (pen < 0 || pen >= kPens || status < 0 || status > 3)
        return;
    int cx = 0, cy = 0, px = 0, py = 0;
    if (!out_.ScreenSize(&cx, &cy) || !ToPixel(limits, cx, cy, x, y, &px, &py))
        return;
    std::lock_guard<std::mutex> g(lock_);
    switch (status) {
    case 0:
    case 2:
        out_.MoveTo(px, py);
        break;
    case 1:
        // After a lift at 100,100, a press at 108,92 snaps back, while one at 109,100 does not.
        if (lifted_ && clock_() - liftTime_ <= kSnapTime && std::abs(liftX_ - px) <= kSnapPixels &&
            std::abs(liftY_ - py) <= kSnapPixels)
            out_.MoveTo(liftX_, liftY_);
        out_.LeftButton(true);
        holds_[pen] = true;
        break;
    case 3:
        out_.LeftButton(false);
        holds_[pen] = false;
        lifted_ = true;
        liftX_ = px;
        liftY_ = py;
        liftTime_ = clock_();
        break;
    }
}

void PenPointer::Release(int pen)
{
    if (pen < 0 || pen >= kPens)
        return;
    std::lock_guard<std::mutex> g(lock_);
    // A repeated call finds the flag cleared and sends no second button-up.
    if (holds_[pen]) {
        out_.LeftButton(false);
        holds_[pen] = false;
    }
}

bool PenPointer::Holds(int pen)
{
    std::lock_guard<std::mutex> g(lock_);
    return pen >= 0 && pen < kPens && holds_[pen];
}
