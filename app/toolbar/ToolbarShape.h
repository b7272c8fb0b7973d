#pragma once
#include "SlideShowNumbers.h"
#include "ToolbarLayout.h"
#include "WinTypes.h"

// The toolbar's shape: expanded, collapsed or in the tray, over the desktop
// or a slide show, and where it docks in each. The window lays itself out
// from it; the controllers that change the shape share this one.
struct ToolbarShape {
    toolbar::Mode ToolbarMode = toolbar::Expanded;
    bool SlideShowLayout = false;
    RECT ExpandedRect;
    RECT SlideShowRect;
    RECT CollapsedRect;

    bool InTray() const { return ToolbarMode == toolbar::Tray; }
};

// What the slide-show watch last saw: the show's kind and window.
struct SlideShow {
    SlideShowKind kind = SlideShowKind::NoShow;
    HWND window = nullptr;
};
