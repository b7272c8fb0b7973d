#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "PenOutput.h"
#include "UinputTablet.h"

// The pen's results on this desktop: the virtual tablet where /dev/uinput
// can be had, else XTest (the pointer without pressure); mouse mode, pen
// buttons and key combinations by XTest; the device keys to the toolbar over
// its socket. Calibration touches and pressure go to the dialog's callbacks.
namespace padhost {

class DesktopOutput : public PenOutput {
public:
    // Opens the virtual tablet for a desktop of width x height; *why says
    // why the XTest fallback is used.
    explicit DesktopOutput(std::unique_ptr<UinputTablet> tablet);
    static std::unique_ptr<UinputTablet> CreateTablet(int width, int height, std::string* why);

    std::function<void(int, int)> onCalibrationTouch;
    std::function<void(int)> onPressure;

    void TabletPen(int x, int y, int pressure) override;
    void TabletLeave() override;
    void MouseMove(int x, int y) override;
    void MouseButton(int button, bool down) override;
    void Key(unsigned long keysym, bool down) override;
    bool NotifyHost(int code) override;
    void CalibrationTouch(int x, int y) override;
    void Pressure(int pressure) override;

private:
    std::unique_ptr<UinputTablet> tablet_;
    bool penInRange_ = false;
    bool xtestTouch_ = false;
};

} // namespace padhost
