#pragma once
#include <Qt>

#include "WinTypes.h"

// The arithmetic of the camera windows and the document camera, apart from
// any window: mouse zones, edge drags, cascade, letterbox and export mapping.
namespace camera_geometry {

// Mouse zones of a camera window.
enum Zone {
    kStrip = 5,
    kLeft = 10,
    kRight = 11,
    kTop = 12,
    kTopLeft = 13,
    kTopRight = 14,
    kBottom = 15,
    kBottomLeft = 16,
    kBottomRight = 17,
    kMove = 500,
};

constexpr int kStripHeight = 30;
constexpr int kEdge = 15;
// Edge drags never make a window smaller than this.
constexpr int kMinWidth = 80;
constexpr int kMinHeight = 60;

// The zone of a point in client coordinates.
int ZoneAt(int x, int y, int clientWidth, int clientHeight, bool stripShown);
// The cursor of a zone; kMove has the module's own cursor (false here).
Qt::CursorShape CursorFor(int zone);

// The window rectangle after a drag by (dx, dy) from start in zone: edges
// move with the mouse, but the window keeps at least kMinWidth x kMinHeight
// with its moved edges stopping there; any other zone moves the whole.
RECT DragRect(const RECT& start, int zone, int dx, int dy);

// Where a new camera window goes when count others are open: next moved by
// count x 200 both ways; an edge at or beyond the screen wraps to 0.
RECT Cascade(const RECT& next, int count, int screenWidth, int screenHeight);

// The largest rectangle of the picture's shape in area, centred on the spare
// side (halves truncated); the whole area when w or h is not positive.
RECT LetterBox(const RECT& area, int w, int h);

// The frame rectangle clipped to picture (where the picture is shown) and
// mapped to pixels of a shown picture of w x h.
RECT MapToPicture(const RECT& frame, const RECT& picture, int w, int h);

} // namespace camera_geometry
