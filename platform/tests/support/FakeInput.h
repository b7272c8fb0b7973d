#pragma once
// A second X client for tests: key presses for global hot keys, and X errors
// that do not end the test program.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <vector>

namespace fake_input {

// Xlib's default error handler ends the program, and with it the test's
// clean-up of what it started on the shared display. A window that closes
// between being listed and being asked about is expected; anything else is
// reported and left to the test's own checks.
inline int ReportXError(Display* d, XErrorEvent* e)
{
    if (e->error_code != BadWindow && e->error_code != BadDrawable) {
        char text[128] = {};
        XGetErrorText(d, e->error_code, text, sizeof text);
        std::fprintf(stderr, "X error (request %d): %s\n", e->request_code, text);
    }
    return 0;
}

// Opens a client of the display and puts the keyboard focus back on the
// root: a focus left on None by an earlier client would drop every key.
inline Display* OpenClient()
{
    XSetErrorHandler(&ReportXError);
    Display* d = XOpenDisplay(nullptr);
    if (d) {
        XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
    }
    return d;
}

// Presses and releases a key with the modifiers held.
inline void PressKey(Display* d, KeySym key, const std::vector<KeySym>& mods = {})
{
    for (KeySym m : mods)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, m), True, 0);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), True, 0);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), False, 0);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, *it), False, 0);
    XSync(d, False);
}

} // namespace fake_input
