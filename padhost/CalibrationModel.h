#pragma once
#include <array>
#include <optional>

#include "PenMath.h"
#include "TabletSettings.h"

// The pen-display calibration without its window: five targets on one
// monitor, touches in absolute mouse units with a debounce, and the
// least-squares affine fit from the touches to the targets.
namespace padhost {

constexpr int kCalibrationPoints = 5;
constexpr int kTouchDebounce = 500;

// Target i (0 to 4) in client pixels of a monitor of w x h.
PixelPoint CalibrationTarget(int i, int w, int h);
// The same target in absolute mouse units, as the worker computes them for
// monitor m with the primary p.
MousePoint CalibrationTargetUnits(int i, const Monitor& m, const Monitor& p);

// Coefficients scaled by 256 (G = 256), or nothing when the touches do not
// fix a transform.
std::optional<Calibration> FitCalibration(const std::array<MousePoint, kCalibrationPoints>& measured,
                                          const std::array<MousePoint, kCalibrationPoints>& targets);

class CalibrationRun {
public:
    void Start();
    bool Running() const { return running_; }
    int Step() const { return step_; }
    // A touch; true when it was taken (not within the debounce of the last).
    bool Touch(MousePoint p);
    bool Done() const { return step_ >= kCalibrationPoints; }
    const std::array<MousePoint, kCalibrationPoints>& Measured() const { return measured_; }
    void Stop() { running_ = false; }

private:
    bool running_ = false;
    int step_ = 0;
    MousePoint last_{0, 0};
    std::array<MousePoint, kCalibrationPoints> measured_{};
};

} // namespace padhost
