#pragma once
#include <cstdint>
#include <string>

#include "SlideShowNumbers.h"
#include "XConnection.h"

// What a slide show looks like on X11, one row per form a program gives it.
struct ShowPattern {
    SlideShowKind kind; // Impress (in the PowerPoint role) or WPS Presentation
    const char* title;  // what the title must hold
    bool titlePrefix;   // the title starts with it (else: contains it)
    // WM_CLASS class that must be set; "" means no WM_CLASS at all, null any.
    const char* wmClass;
    // The window covers the screen, or asks the window manager for full screen.
    bool fullScreen;
};

// A show found on the display: its client window and the top-level window
// (a window manager's frame, or the client itself) that holds it.
struct FoundShow {
    SlideShowKind kind = SlideShowKind::NoShow;
    std::uint32_t window = 0;
    std::uint32_t topLevel = 0;
};

// The patterns of both kinds.
const ShowPattern* ShowPatterns(std::size_t* count);

// Walks the top-level windows from the top of the stack, the clients inside
// window-manager frames and override-redirect windows included. An Impress
// show anywhere wins over a WPS one; within a kind the highest show wins.
// Windows that vanish while being read are skipped.
FoundShow FindShow(XConnection& x);

// Titles longer than this are cut before they are matched.
constexpr std::size_t kTitleBytes = 400;
