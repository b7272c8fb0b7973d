/*
 * Turns key presses anywhere on the X display into WM_HOTKEY messages. Registering grabs the key
 * on the root window through Qt's own X connection and records it; the native event filter then
 * compares incoming key events with the records and posts to the window of the first match.
 * Unregistering releases the grabs and removes the record. Records and error slot have no lock, so
 * registration and event delivery must share a thread.
 */
#include "HotKey.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xproto.h>

#include <vector>

namespace plat {
namespace {

struct Grab {
    HWND hwnd;
    int id;
    UINT modifiers;
    UINT vk;
    unsigned keycode;
    unsigned mask;
};

// Lock and Num Lock (Mod2) must not stop a hot key.
constexpr unsigned kLockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned kModMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

// The first X error since the last reset, 0 for none; later errors do not overwrite it.
int grabError = 0;
int CatchError(Display*, XErrorEvent* e)
{
    if (!grabError)
        grabError = e->error_code;
    return 0;
}

class HotKeyFilter : public QAbstractNativeEventFilter {
public:
    std::vector<Grab> grabs;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks events made by another client's SendEvent.
        const auto kind = ev->response_type & ~0x80;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
        // Drops the lock bits: Control with Num Lock is state 0x14, which leaves 0x04 and matches
        // a plain Control grab.
        const unsigned mods = key->state & kModMask;
        for (const Grab& g : grabs) {
            if (g.keycode == key->detail && g.mask == mods) {
                // Modifiers go in the low word and the key in the high word: modifiers 2 and key
                // 0x41 give 0x410002.
                if (kind == XCB_KEY_PRESS)
                    PostMessage(g.hwnd, WM_HOTKEY, static_cast<WPARAM>(g.id),
                                static_cast<LPARAM>(g.modifiers | (g.vk << 16)));
                // Releases are swallowed as well, so Qt never sees half of a hot key.
                return true;
            }
        }
        return false;
    }
};

HotKeyFilter* Filter()
{
    static HotKeyFilter* filter = nullptr;
    // Without an application the pointer stays null, so a later call can still install the filter.
    if (!filter && QCoreApplication::instance()) {
        filter = new HotKeyFilter;
        QCoreApplication::instance()->installNativeEventFilter(filter);
    }
    return filter;
}

Display* AppDisplay()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    // Null when Qt runs on a platform other than X11, such as offscreen.
    return x11 ? x11->display() : nullptr;
}

unsigned ModifierMask(UINT modifiers)
{
    unsigned m = 0;
    if (modifiers & MOD_ALT)
        m |= Mod1Mask;
    if (modifiers & MOD_CONTROL)
        m |= ControlMask;
    if (modifiers & MOD_SHIFT)
        m |= ShiftMask;
    if (modifiers & MOD_WIN)
        m |= Mod4Mask;
    return m;
}

void Ungrab(Display* dpy, const Grab& g)
{
    const Window root = DefaultRootWindow(dpy);
    for (unsigned lock : kLockMasks)
        XUngrabKey(dpy, static_cast<int>(g.keycode), g.mask | lock, root);
}

} // namespace

unsigned long VirtualKeyToKeySym(UINT vk)
{
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return XK_F1 + (vk - VK_F1);
    // Letters map to the unshifted keysym: 'C' gives XK_a + 2, which is XK_c.
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    return 0;
}

HotKeyResult RegisterHotKeyEx(HWND hwnd, int id, UINT modifiers, UINT vk)
{
    Display* dpy = AppDisplay();
    HotKeyFilter* filter = Filter();
    if (!dpy || !filter)
        return HotKeyResult::NoDisplay;
    for (const Grab& g : filter->grabs)
        if (g.hwnd == hwnd && g.id == id)
            return HotKeyResult::DuplicateId;
    const unsigned long sym = VirtualKeyToKeySym(vk);
    // Zero covers both a key without a keysym and a keysym that no key of the current layout
    // makes.
    const KeyCode code = sym ? XKeysymToKeycode(dpy, sym) : 0;
    if (!code)
        return HotKeyResult::UnknownKey;

    const Grab grab{hwnd, id, modifiers, vk, code, ModifierMask(modifiers)};
    const Window root = DefaultRootWindow(dpy);
    // Delivers errors of earlier requests to the old handler, so they are not taken for a refused
    // grab.
    XSync(dpy, False);
    grabError = 0;
    XErrorHandler previous = XSetErrorHandler(CatchError);
    for (unsigned lock : kLockMasks)
        XGrabKey(dpy, code, grab.mask | lock, root, True, GrabModeAsync, GrabModeAsync);
    // XGrabKey returns before the server has answered; a refusal, as when another client holds the
    // key, is known only after this round trip.
    XSync(dpy, False);
    const int error = grabError;
    if (error) {
        // Give back what was taken before the refusal.
        Ungrab(dpy, grab);
        // Errors from the releases must arrive while CatchError is still installed.
        XSync(dpy, False);
    }
    XSetErrorHandler(previous);
    grabError = 0;
    if (error)
        return HotKeyResult::Taken;
    filter->grabs.push_back(grab);
    return HotKeyResult::Ok;
}

bool RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk)
{
    return RegisterHotKeyEx(hwnd, id, modifiers, vk) == HotKeyResult::Ok;
}

bool UnregisterHotKey(HWND hwnd, int id)
{
    HotKeyFilter* filter = Filter();
    if (!filter)
        return false;
    for (auto it = filter->grabs.begin(); it != filter->grabs.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id) {
            // The record goes even when there is no display left to release the grabs on.
            if (Display* dpy = AppDisplay()) {
                Ungrab(dpy, *it);
                // Sends the releases now, as no reply is awaited that would push them out.
                XFlush(dpy);
            }
            filter->grabs.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace plat
