#pragma once

// Numbers that cross the slide-show module's exports. They pass through int
// parameters, so the enums are plain.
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

} // namespace tav_show
