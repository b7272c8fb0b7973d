#pragma once

// Where the pen worker's results go: the desktop (virtual tablet, XTest),
// the toolbar of the main program, the main dialog. Tests record the calls.
namespace padhost {

class PenOutput {
public:
    virtual ~PenOutput() = default;
    // The virtual tablet: the pen at a desktop pixel with its pressure
    // (0 to 2047; touching while not 0).
    virtual void TabletPen(int x, int y, int pressure) = 0;
    // The pen left the tablet's range.
    virtual void TabletLeave() = 0;
    // The pointer moved to a desktop pixel as the mouse.
    virtual void MouseMove(int x, int y) = 0;
    // Button 1 left, 2 middle, 3 right.
    virtual void MouseButton(int button, bool down) = 0;
    // A key by X11 key symbol.
    virtual void Key(unsigned long keysym, bool down) = 0;
    // The device-key message to the main program's toolbar; false when no
    // toolbar took it.
    virtual bool NotifyHost(int code) = 0;
    // A touch in absolute mouse units while the calibration runs.
    virtual void CalibrationTouch(int x, int y) = 0;
    // The curved pressure of each counted report, for the pressure strip.
    virtual void Pressure(int pressure) = 0;
};

} // namespace padhost
