/*
 * Sends pen results to the virtual tablet when there is one, and otherwise turns them into XTest
 * pointer moves and presses of button 1. Between calls, penInRange_ decides which way the other
 * buttons go, and xtestTouch_ remembers whether the XTest button is down.
 */
#include "DesktopOutput.h"

#include "ipc/ToolbarSocket.h"
#include "x11/Input.h"

namespace padhost {

namespace input = plat::x11::input;

constexpr unsigned kDeviceKeyMessage = 1223;

DesktopOutput::DesktopOutput(std::unique_ptr<UinputTablet> tablet) : tablet_(std::move(tablet)) {}

std::unique_ptr<UinputTablet> DesktopOutput::CreateTablet(int width, int height, std::string* why)
{
    auto t = std::make_unique<UinputTablet>();
    if (!t->Create(width, height, why))
        return nullptr;
    return t;
}

void DesktopOutput::TabletPen(int x, int y, int pressure)
{
    penInRange_ = true;
    if (tablet_) {
        tablet_->Pen(x, y, pressure);
        return;
    }
    input::MoveTo(x, y);
    const bool touch = pressure > 0;
    // Only a change of contact is sent as a button event: pressures 0, 300, 500, 0 give one press
    // and one release.
    if (touch != xtestTouch_)
        input::Button(1, touch);
    xtestTouch_ = touch;
    input::Flush();
}

void DesktopOutput::TabletLeave()
{
    penInRange_ = false;
    if (tablet_) {
        tablet_->Leave();
        return;
    }
    // A pen that leaves while touching would otherwise keep the button pressed.
    if (xtestTouch_) {
        input::Button(1, false);
        input::Flush();
    }
    xtestTouch_ = false;
}

void DesktopOutput::MouseMove(int x, int y)
{
    input::MoveTo(x, y);
    input::Flush();
}

void DesktopOutput::MouseButton(int button, bool down)
{
    // Button 1 goes through XTest even when there is a tablet.
    if (tablet_ && penInRange_ && button != 1) {
        tablet_->Button(button, down);
        return;
    }
    input::Button(button, down);
    input::Flush();
}

void DesktopOutput::Key(unsigned long keysym, bool down)
{
    input::Key(keysym, down);
    input::Flush();
}

bool DesktopOutput::NotifyHost(int code)
{
    return plat::ipc::PostToToolbar(kDeviceKeyMessage, static_cast<std::uint32_t>(code), 0);
}

void DesktopOutput::CalibrationTouch(int x, int y)
{
    if (onCalibrationTouch)
        onCalibrationTouch(x, y);
}

void DesktopOutput::Pressure(int pressure)
{
    if (onPressure)
        onPressure(pressure);
}

} // namespace padhost
