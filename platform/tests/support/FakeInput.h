#pragma once
// A second X client for tests: key presses for global hot keys, and X errors
// that do not end the test program.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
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

// A left click at a point of the screen, the button held for 20 ms.
inline void Click(Display* d, int x, int y)
{
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 20);
    XSync(d, False);
}

// Types ASCII text ('\n' as Return) with shift wherever the keyboard needs it
// for a character, pausing pauseMs after each; a character no key makes is
// left out.
inline void TypeText(Display* d, const std::string& text, int pauseMs)
{
    for (char ch : text) {
        const KeySym sym = ch == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(ch));
        const KeyCode code = XKeysymToKeycode(d, sym);
        if (!code)
            continue;
        const bool shift = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
        PressKey(d, sym, shift ? std::vector<KeySym>{XK_Shift_L} : std::vector<KeySym>{});
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

} // namespace fake_input
