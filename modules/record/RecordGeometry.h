#pragma once
#include "WinTypes.h"

// Rectangle arithmetic of the recorder: the sizes the encoder accepts, the
// steps of a zoom transition and the fit of a grabbed rectangle into the
// fixed picture size.
namespace rec {

// Width cut to a multiple of 8 (0 below 8), height to a multiple of 4.
RECT CheckRect(RECT region);

// The rectangle of zoom step s of n, from `from` towards `to`.
RECT ZoomStepRect(const RECT& from, const RECT& to, int step, int steps);

// Where a grabbed rectangle of w x h lands in a picture of pw x ph, keeping
// its aspect ratio and centring it; k is the scale from the grabbed
// rectangle to the picture. w == pw and h == ph gives the identity.
struct Fit {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    double k = 1.0;
};
Fit FitInto(int w, int h, int pw, int ph);

// The part of a window (screen rectangle win) that lies in the region,
// and where it goes in the picture.
struct OverlayPlace {
    bool visible = false;
    int srcX = 0; // in the window
    int srcY = 0;
    int srcW = 0; // size of the part in the window
    int srcH = 0;
    int dstX = 0; // in the picture
    int dstY = 0;
    int w = 0;
    int h = 0;
};
OverlayPlace PlaceOverlay(const RECT& win, const RECT& region, const Fit& fit);

bool Intersects(const RECT& a, const RECT& b);
RECT Intersect(const RECT& a, const RECT& b);

} // namespace rec
