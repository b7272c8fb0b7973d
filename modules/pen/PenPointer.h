#pragma once
#include <chrono>
#include <functional>
#include <mutex>

// Where pen points go: the pointer of the desktop (XTest in the module, a
// recorder in the tests).
class PointerOutput {
public:
    virtual ~PointerOutput() = default;
    // The primary monitor's size in pixels; false when unknown.
    virtual bool ScreenSize(int* width, int* height) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LeftButton(bool down) = 0;
};

// A pen's limits, from its device information; points are dropped while a
// limit is 0.
struct PenLimits {
    int maxX = 0;
    int maxY = 0;
};

// Turns pen points into pointer motion and left-button presses, so a pen
// writes wherever the mouse would. Points are scaled from the pen's limits
// to the monitor's pixels in single-precision floats (a point beyond the
// limits stays on the monitor). A tip-down within 8 pixels and 500 ms of the
// last lift lands exactly where the last stroke ended, so taps and short
// strokes join up. Several pens may send at once: the last lift and the
// buttons each pen holds are kept under one lock.
class PenPointer {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr int kPens = 2;
    static constexpr int kSnapPixels = 8;
    static constexpr std::chrono::milliseconds kSnapTime{500};

    explicit PenPointer(PointerOutput& out, Clock clock = &std::chrono::steady_clock::now);

    // One point of pen `pen` (0 or 1) with its status (0 hover, 1 tip down,
    // 2 touching, 3 tip up, 4 out of range).
    void Point(int pen, const PenLimits& limits, int status, int x, int y);
    // Lets go of the button when pen `pen` holds it down.
    void Release(int pen);
    bool Holds(int pen);

    // The pixel of a pen point, or false when the limits are unknown.
    static bool ToPixel(const PenLimits& limits, int cx, int cy, int x, int y, int* px, int* py);

private:
    PointerOutput& out_;
    Clock clock_;
    std::mutex lock_;
    bool lifted_ = false;
    int liftX_ = 0, liftY_ = 0;
    std::chrono::steady_clock::time_point liftTime_{};
    bool holds_[kPens] = {};
};
