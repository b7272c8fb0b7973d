#pragma once

// Numbers that cross the slide-show module's exports. They pass through int
// parameters, so the enums in tav_show are plain.

// The show the slide-show module sees: tavPPT_GetHwnd's *kind (held in an
// int), and what the toolbar follows.
enum class SlideShowKind : int { NoShow = 0, Impress = 1, Wps = 2 };

namespace tav_show {

// tavPPT_Func: what the show is told. Every code but kToFront brings the
// show forward, waits and types the show's keys; a code outside kPrevious
// to kColorMenu does nothing and is returned.
enum Func : int {
    kPrevious = 0, // previous slide
    kNext = 1,     // next slide
    kPen = 2,
    kHighlighter = 3,
    kEraser = 4,
    kEraseInk = 5,  // erase all ink
    kArrow = 6,     // arrow pointer
    kEnd = 7,       // end the show
    kToFront = 8,   // bring forward only, no keys
    kColorMenu = 9, // the show's own ink-colour menu
};
constexpr int kFirstFunc = kPrevious;
constexpr int kLastFunc = kColorMenu;

// WM_SLIDESHOW_STATE's wParam, from any program: a show of a kind started
// (lParam its window), or the show ended.
enum ShowState : int {
    kImpressStarted = static_cast<int>(SlideShowKind::Impress),
    kWpsStarted = static_cast<int>(SlideShowKind::Wps),
    kShowEnded = 3,
};

} // namespace tav_show
