/*
 * Decodes 8-byte reports as express keys or pen data and turns changes since the previous one into
 * output calls. Pen reports run in a fixed order: pressure curve, range check, soft keys, work
 * area, pointer, pen buttons, and only then is the previous state replaced. Presses are recorded
 * in mouseTip_, penMouse_ or heldKeys_, and releases work from those records, not from the
 * settings. There is no locking, so calls must not overlap.
 */
#include "PenProcessor.h"

#include <bit>

#include "VirtualKeys.h"

namespace padhost {

PenProcessor::PenProcessor(PenOutput& out, int maxX, int maxY) : out_(out), maxX_(maxX), maxY_(maxY) {}

void PenProcessor::Report(const std::uint8_t* data, std::size_t len, const PenContext& ctx)
{
    // Selected and Primary index the monitor list, so an empty one must stop here.
    if (len != kReportSize || !ctx.settings || !ctx.screens || ctx.screens->monitors.empty())
        return;
    if (data[1] == 0xE0)
        ExpressReport(data[4] | (data[5] << 8), ctx);
    else
        PenReport(data, ctx);
}

void PenProcessor::PenReport(const std::uint8_t* d, const PenContext& ctx)
{
    const TabletSettings& s = *ctx.settings;
    const unsigned buttons = d[1] & 0x06;
    // Two-byte values come low byte first: 0x34, 0x12 is 0x1234.
    int x = d[2] | (d[3] << 8);
    int y = d[4] | (d[5] << 8);
    const int p = CurvePressure(d[6] | (d[7] << 8), s.pressureSensitive);
    if (p == 0)
        comboGuard_ = false;
    // A point on or beyond either limit is not on the tablet.
    if (!(x > 0 && x < maxX_ && y > 0 && y < maxY_))
        return;
    // Soft keys are tested at the raw position, before the work area and left hand change x and y.
    if (s.SoftKeysActive())
        SoftKeys(x, y, p, s);
    if (!s.penMonitor) {
        auto mapped = MapWorkArea(x, y, s.WorkArea(maxX_, maxY_), maxX_, maxY_, s.leftHand);
        if (!mapped)
            return;
        x = mapped->x;
        y = mapped->y;
    }
    const ScreenLayout& screens = *ctx.screens;
    const bool rose = prevPressure_ == 0 && p != 0;
    const bool fell = prevPressure_ != 0 && p == 0;
    if (s.simulateMouse) {
        MousePoint m = CursorPoint(x, y, maxX_, maxY_, screens, s.screenSel);
        if (ctx.calibrating) {
            // The touch goes to the calibration as measured, before any
            // stored calibration, which the fit replaces.
            if (rose)
                out_.CalibrationTouch(m.x, m.y);
        } else {
            if (s.calibration)
                m = ApplyCalibration(m, *s.calibration);
            const PixelPoint px = MouseToPixels(m, screens);
            // Moving first makes the press or release land at the new position.
            out_.MouseMove(px.x, px.y);
            if (fell && mouseTip_) {
                out_.MouseButton(1, false);
                mouseTip_ = false;
            } else if (rose && !mouseTip_) {
                out_.MouseButton(1, true);
                mouseTip_ = true;
            }
        }
    } else {
        // The settings can leave mouse mode in mid-stroke; the tip's button would otherwise stay
        // down.
        if (mouseTip_) {
            out_.MouseButton(1, false);
            mouseTip_ = false;
        }
        const PixelPoint px =
            PacketToPixels(PacketPoint(x, y, maxX_, maxY_, screens, s.screenSel), maxX_, maxY_, screens);
        out_.TabletPen(px.x, px.y, p);
        tabletShown_ = true;
    }
    PenButtons(buttons, s);
    out_.Pressure(p);
    // These change last, since the comparisons above need the previous accepted report.
    prevButtons_ = buttons;
    prevPressure_ = p;
    proximity_ = true;
}

bool PenProcessor::SoftKeys(int x, int y, int p, const TabletSettings& s)
{
    for (int i = 0; i < s.softKeyNum; ++i) {
        if (!s.SoftKey(i, maxX_, maxY_).Contains(x, y))
            continue;
        // It takes 17 pressed reports, one more than kSoftKeyReports, before key i sends code 31 +
        // i. softFired_ then blocks repeats until a report with zero pressure inside a key, or a
        // time-out.
        if (!softFired_)
            ++softHits_;
        if (p == 0) {
            softFired_ = false;
            softHits_ = 0;
        } else if (!softFired_ && softHits_ > kSoftKeyReports) {
            softFired_ = true;
            softHits_ = 0;
            if (!out_.NotifyHost(kSoftCodeFirst + i))
                Combination(s.soft[i]);
            return true;
        }
    }
    return false;
}

void PenProcessor::PenButtons(unsigned buttons, const TabletSettings& s)
{
    const unsigned bits[2] = {0x02, 0x04};
    for (int i = 0; i < 2; ++i) {
        const bool now = buttons & bits[i], before = prevButtons_ & bits[i];
        if (now && !before) {
            switch (s.penButton[i]) {
            case kPenLeft:
            case kPenMiddle:
            case kPenRight: {
                const int button = s.penButton[i] == kPenLeft ? 1 : s.penButton[i] == kPenMiddle ? 2 : 3;
                if (penMouse_[i] == 0) {
                    out_.MouseButton(button, true);
                    penMouse_[i] = button;
                }
                break;
            }
            case kPenKeys:
                // The guard clears at zero pressure, so one touch sends at most one combination
                // from both buttons together.
                if (!comboGuard_) {
                    Combination(s.pen[i]);
                    comboGuard_ = true;
                }
                break;
            default:
                break;
            }
        } else if (!now && before && penMouse_[i] != 0) {
            // The recorded button is released even if the setting changed while it was held.
            out_.MouseButton(penMouse_[i], false);
            penMouse_[i] = 0;
        }
    }
}

void PenProcessor::ExpressReport(unsigned bits, const PenContext& ctx)
{
    if (bits == expressBits_)
        return;
    ReleaseHeldKeys();
    expressBits_ = bits;
    // Bits 0 to 11 are keys, taken one at a time; two pressed together hold nothing.
    if (bits == 0 || !std::has_single_bit(bits) || bits > (1u << 11))
        return;
    // Bits 0x0004 give k = 3, so code 3 and express[2].
    const int k = std::countr_zero(bits) + 1;
    if (!out_.NotifyHost(kExpressCodeFirst + k - 1))
        HoldCombination(ctx.settings->express[k - 1]);
}

void PenProcessor::Combination(const KeyRecord& r)
{
    // Pressed and released at once, beside any express key held down.
    std::vector<unsigned long> held;
    // Setting the held list aside lets ReleaseHeldKeys lift this combination alone; the express
    // key's list comes back afterwards.
    held.swap(heldKeys_);
    HoldCombination(r);
    ReleaseHeldKeys();
    heldKeys_.swap(held);
}

void PenProcessor::HoldCombination(const KeyRecord& r)
{
    const auto down = [this](unsigned long keysym) {
        if (keysym == 0)
            return;
        out_.Key(keysym, true);
        heldKeys_.push_back(keysym);
    };
    // Modifiers go down before the main key, and releasing from the back lifts them after it.
    if (r.ctrl)
        down(CtrlKeysym());
    if (r.alt)
        down(AltKeysym());
    if (r.shift)
        down(ShiftKeysym());
    if (r.mainKey != kNoKey)
        down(KeysymOf(r.mainKey));
}

void PenProcessor::ReleaseHeldKeys()
{
    while (!heldKeys_.empty()) {
        out_.Key(heldKeys_.back(), false);
        heldKeys_.pop_back();
    }
}

void PenProcessor::ReleasePen()
{
    if (mouseTip_) {
        out_.MouseButton(1, false);
        mouseTip_ = false;
    }
    for (int& button : penMouse_) {
        if (button != 0)
            out_.MouseButton(button, false);
        button = 0;
    }
    if (tabletShown_) {
        out_.TabletLeave();
        tabletShown_ = false;
    }
    // Zeroed so that a button still down in the next report counts as a new press.
    prevButtons_ = 0;
    if (prevPressure_ != 0)
        out_.Pressure(0);
    prevPressure_ = 0;
}

void PenProcessor::Timeout()
{
    ReleasePen();
    ReleaseHeldKeys();
    // Without this, the same express key in the next report would be ignored as unchanged.
    expressBits_ = 0;
    proximity_ = false;
    softFired_ = false;
}

void PenProcessor::ReleaseAll()
{
    // A repeated call sends nothing, because the first one cleared the records.
    Timeout();
    softHits_ = 0;
    comboGuard_ = false;
}

} // namespace padhost
