#pragma once
// Key presses from a second X client, for tests of global hot keys.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <vector>

namespace fake_input {

// Opens a client of the display and puts the keyboard focus back on the
// root: a focus left on None by an earlier client would drop every key.
inline Display* OpenClient()
{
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
