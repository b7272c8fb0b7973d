#pragma once
#include <initializer_list>

#include "PlatformApi.h"

// Synthetic pointer and key input on the display ($DISPLAY) through XTest,
// as a pen, a tablet or a slide-show command gives it. The facility keeps a
// connection of its own, opened on first use, and takes every call under one
// lock, so several threads may send at once; a failed request is an error
// value, never a process-wide error handler. Calls answer false when there is
// no display, no XTest, or no key for the symbol on the keyboard.
namespace plat::x11::input {

// True when a display with the XTest extension can be reached.
PLAT_API bool Available();

// The size of the first screen in pixels (0 x 0 without a display).
PLAT_API bool ScreenSize(int* width, int* height);

// Moves the pointer to a point of the first screen, in pixels.
PLAT_API bool MoveTo(int x, int y);

// Presses (down) or releases button 1 (left), 2 (middle) or 3 (right).
PLAT_API bool Button(int button, bool down);

// Presses or releases the key that makes an X11 key symbol (XK_Next, XK_F5...).
PLAT_API bool Key(unsigned long keysym, bool down);

// Presses the keys in order and releases them in reverse: a combination
// such as Ctrl+Shift+Z, or one key tapped. False (nothing sent) when any of
// them has no key.
PLAT_API bool Tap(std::initializer_list<unsigned long> keysyms);

// Sends what is queued and waits until the server has taken it.
PLAT_API bool Flush();

} // namespace plat::x11::input
