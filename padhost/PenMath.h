#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "TabletSettings.h"

// The pen worker's arithmetic. Cursor positions are absolute mouse units:
// 65536 across the primary monitor, other monitors beyond 0 or 65536 as they
// lie to its sides; desktop pixels come only at the output.
namespace padhost {

// A monitor in desktop pixels (right and bottom outside).
struct Monitor {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The monitors as the desktop reports them (at most three are used).
struct ScreenLayout {
    std::vector<Monitor> monitors;
    int primary = 0;
    const Monitor& Primary() const { return monitors[primary]; }
    // The monitor of index sel, the first when sel is out of range.
    const Monitor& Selected(int sel) const;
    Monitor Virtual() const;
};

// ((raw / 2048) ^ (2^n)) · 2048, truncated; n from -3 to 3.
int CurvePressure(int raw, int n);

// A tablet point in the work area scaled to the whole tablet (left hand:
// turned by 180 degrees); nothing when the point lies outside the area.
struct TabletPoint {
    int x;
    int y;
};
std::optional<TabletPoint> MapWorkArea(int x, int y, const Rect& area, int maxX, int maxY, bool leftHand);

// Absolute mouse units of a tablet point on monitor sel.
struct MousePoint {
    int x;
    int y;
    bool operator==(const MousePoint&) const = default;
};
MousePoint CursorPoint(int x, int y, int maxX, int maxY, const ScreenLayout& screens, int sel);
// The offset of monitor m in absolute units (0 level with the primary).
int OffsetX(const Monitor& m, const Monitor& primary);
int OffsetY(const Monitor& m, const Monitor& primary);
MousePoint ApplyCalibration(MousePoint p, const Calibration& c);
// Desktop pixels of an absolute point.
struct PixelPoint {
    int x;
    int y;
    bool operator==(const PixelPoint&) const = default;
};
PixelPoint MouseToPixels(MousePoint p, const ScreenLayout& screens);

// The tablet packet's position (tablet units over the whole desktop) and its
// desktop pixel, as the virtual tablet reports it.
TabletPoint PacketPoint(int x, int y, int maxX, int maxY, const ScreenLayout& screens, int sel);
PixelPoint PacketToPixels(TabletPoint p, int maxX, int maxY, const ScreenLayout& screens);

} // namespace padhost
