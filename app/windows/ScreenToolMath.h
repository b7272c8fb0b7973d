#pragma once
#include "WinTypes.h"

// The mouse arithmetic of the curtain and the spotlight, without windows.
namespace screen_tool {

// Curtain drag modes.
enum DragMode { Move = 0, LeftEdge = 1, RightEdge = 2, TopEdge = 3, BottomEdge = 4 };
constexpr int kMinCurtain = 128;
constexpr int kDragStep = 10;

// One drag step of a curtain rectangle (screen pixels) by the cursor's offset
// (dx, dy) since the last accepted step, on a screen sx x sy. An edge moves
// only when its offset is more than 10 pixels, keeps the curtain at least
// 128 pixels across and stops at the screen's edge; a move needs more than
// 10 pixels either way and is not kept on the screen. False when nothing
// moved (the last cursor position then stays).
bool DragCurtain(RECT& r, int mode, int dx, int dy, int sx, int sy);

// The spot: a circle of `diameter` round (cx, cy); its bounding square has
// the half diameter (truncated) on each side.
struct Spot {
    int cx = 0;
    int cy = 0;
    int diameter = 300;
    RECT Rect() const { return RECT{cx - diameter / 2, cy - diameter / 2, cx + diameter / 2, cy + diameter / 2}; }
};
constexpr int kEdgeZone = 20;

// Signed distance of (x, y) from the spot's edge, truncated toward zero:
// negative inside.
int EdgeDistance(const Spot& s, int x, int y);
// The diameter after a resize step at distance e from the edge, kept from 0
// to twice the larger screen side.
int ResizeDiameter(int diameter, int e, int screenWidth, int screenHeight);

} // namespace screen_tool
