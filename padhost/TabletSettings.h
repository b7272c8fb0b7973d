#pragma once
#include <array>
#include <optional>
#include <string>

// The tablet's settings: section "Graphics_Tablet" of padsetup.ini in the
// program folder, which the installer places there. A missing file or key
// gives the built-in defaults; values out of range are clamped; the keys the
// installer owns (counts, pen display, column count, web address) are read,
// never written. The pen-display calibration lives in the same file, section
// "MonitorCalibration".
namespace padhost {

constexpr int kMaxKeys = 16;
constexpr int kNameMax = 63;

// One key assignment: a virtual-key code (255 none) with modifiers.
struct KeyRecord {
    int mainKey = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    std::string name;
    bool exist = true;
    bool operator==(const KeyRecord&) const = default;
};

// Tablet units; right and bottom are outside, as a screen rectangle's.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Rect&) const = default;
};

// Pen-button actions.
enum PenAction { kPenLeft = 0, kPenMiddle = 1, kPenRight = 2, kPenKeys = 3, kPenNone = 4 };

// The seven coefficients: x' = (A·x + B·y + C) / G, y' = (D·x + E·y + F) / G.
struct Calibration {
    int a = 256, b = 0, c = 0, d = 0, e = 256, f = 0, g = 256;
    bool operator==(const Calibration&) const = default;
};

struct TabletSettings {
    int expressKeyCount = 8;
    std::array<KeyRecord, kMaxKeys> express{};
    bool forbidWinUsb = false;
    bool penMonitor = false;
    int softKeyNum = 0;
    int expressKeyColumn = 1;
    bool disableSoftKey = false;
    bool simulateMouse = false;
    bool leftHand = false;
    int pressureSensitive = 0;
    int screenSel = 0;
    std::array<KeyRecord, kMaxKeys> soft{};
    int ratioLeft = 0;
    int ratioRight = 100;
    int ratioTop = 0;
    int ratioBottom = 100;
    std::array<int, 2> penButton{kPenLeft, kPenLeft};
    std::array<KeyRecord, 2> pen{};
    std::string website;
    bool webVisitAllow = false;
    std::optional<Calibration> calibration;

    // The work area in tablet units; ratios that give no area give the
    // whole tablet.
    Rect WorkArea(int maxX, int maxY) const;
    // Soft key i of softKeyNum along the top edge.
    Rect SoftKey(int i, int maxX, int maxY) const;
    bool SoftKeysActive() const { return softKeyNum > 0 && !disableSoftKey && !penMonitor; }
};

// The settings file of a program folder.
std::string SettingsPath(const std::string& programDir);

// Reads the file into *out (defaults first); false when there is no file.
bool LoadSettings(const std::string& path, TabletSettings* out);
// Writes the user's keys; creates the file when missing.
bool SaveSettings(const std::string& path, const TabletSettings& s);

// The calibration: all seven values present (and G not 0), else nothing.
std::optional<Calibration> ReadCalibration(const std::string& path);
bool WriteCalibration(const std::string& path, const Calibration& c);
// Removes the section, so no transform is applied.
bool ClearCalibration(const std::string& path);

} // namespace padhost
