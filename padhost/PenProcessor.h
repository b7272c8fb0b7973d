#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PenMath.h"
#include "PenOutput.h"
#include "TabletSettings.h"

// Turns the tablet's 8-byte reports into pointer, button and key actions:
// pressure curve, soft keys, work area, left hand, cursor, pen buttons and
// express keys. It remembers every button and key it pressed so that each is
// released when the pen leaves, the express keys change, or the worker ends:
// nothing stays pressed.
namespace padhost {

constexpr std::size_t kReportSize = 8;
constexpr int kSoftKeyReports = 16;
constexpr int kExpressCodeFirst = 1;
constexpr int kSoftCodeFirst = 31;

// What one report is read against: a snapshot of the settings and the
// monitors, and whether the calibration dialog runs.
struct PenContext {
    const TabletSettings* settings = nullptr;
    const ScreenLayout* screens = nullptr;
    bool calibrating = false;
};

class PenProcessor {
public:
    PenProcessor(PenOutput& out, int maxX, int maxY);

    // One report; reports of another length are ignored.
    void Report(const std::uint8_t* data, std::size_t len, const PenContext& ctx);
    // No report for the read time-out: the pen left.
    void Timeout();
    // The worker ends or the tablet was removed.
    void ReleaseAll();

    bool InProximity() const { return proximity_; }

private:
    void PenReport(const std::uint8_t* d, const PenContext& ctx);
    void ExpressReport(unsigned bits, const PenContext& ctx);
    bool SoftKeys(int x, int y, int p, const TabletSettings& s);
    void PenButtons(unsigned buttons, const TabletSettings& s);
    void Combination(const KeyRecord& r);
    void HoldCombination(const KeyRecord& r);
    void ReleaseHeldKeys();
    void ReleasePen();

    PenOutput& out_;
    int maxX_;
    int maxY_;
    bool proximity_ = false;
    unsigned prevButtons_ = 0;
    int prevPressure_ = 0;
    bool mouseTip_ = false;
    bool tabletShown_ = false;
    int penMouse_[2] = {0, 0}; // the mouse button each pen button holds down
    std::vector<unsigned long> heldKeys_;
    unsigned expressBits_ = 0;
    int softHits_ = 0;
    bool softFired_ = false;
    bool comboGuard_ = false;
};

} // namespace padhost
