/*
 * Turns pointer and key requests into XTest fake events on a private X connection. Public calls
 * take one mutex, make sure the connection is up through ConnectLocked, and send through
 * SendLocked, which waits for the server's verdict. Key and Tap first turn key symbols into key
 * codes with the map that was cached when the connection opened. Functions ending in Locked expect
 * the caller to hold gMutex, which is not recursive.
 */
#include "x11/Input.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace plat::x11::input {
namespace {

// KeyPress .. MotionNotify of the core protocol, as XTest takes them.
constexpr std::uint8_t kKeyPress = 2;
constexpr std::uint8_t kKeyRelease = 3;
constexpr std::uint8_t kButtonPress = 4;
constexpr std::uint8_t kButtonRelease = 5;
constexpr std::uint8_t kMotionNotify = 6;

// Whatever belongs to one connection sits here, so assigning a fresh State forgets the size and
// the key map together with it.
struct State {
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0;
    int width = 0;
    int height = 0;
    // The keyboard map, read once per connection.
    xcb_keycode_t minKey = 0;
    // syms is a flat table with one row per key code, perKey symbols wide, starting at minKey.
    int perKey = 0;
    std::vector<xcb_keysym_t> syms;
};

std::mutex gMutex;
State gState; // under gMutex

void DropLocked()
{
    if (gState.conn)
        xcb_disconnect(gState.conn);
    gState = State{};
}

bool ReadKeyboardLocked()
{
    const xcb_setup_t* setup = xcb_get_setup(gState.conn);
    // Both ends count: codes 8 to 255 make 248 keys.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        gState.conn, xcb_get_keyboard_mapping(gState.conn, setup->min_keycode, count), nullptr);
    if (!map)
        return false;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    // Copied, because the symbols lie inside the reply that is freed below.
    gState.syms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
    gState.perKey = map->keysyms_per_keycode;
    gState.minKey = setup->min_keycode;
    std::free(map);
    return gState.perKey > 0;
}

// The connection, opened on first use and again after it broke.
bool ConnectLocked()
{
    // An xcb connection that has failed stays failed, so it can only be replaced.
    if (gState.conn && !xcb_connection_has_error(gState.conn))
        return true;
    DropLocked();
    int screenNum = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNum);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    gState.conn = c;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_test_id);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNum && it.rem; ++i)
        xcb_screen_next(&it);
    // ReadKeyboardLocked reads gState.conn, which is why the connection is stored before it has
    // proved usable; DropLocked takes it back on failure.
    if (!ext || !ext->present || !it.data || !ReadKeyboardLocked()) {
        DropLocked();
        return false;
    }
    gState.root = it.data->root;
    gState.width = it.data->width_in_pixels;
    gState.height = it.data->height_in_pixels;
    return true;
}

// The first key code whose unshifted or shifted symbol is keysym; 0 if none.
xcb_keycode_t KeyCodeLocked(unsigned long keysym)
{
    const int per = gState.perKey;
    const int keys = per ? static_cast<int>(gState.syms.size()) / per : 0;
    // Columns are the outer loop, so an unshifted match on a late key beats a shifted one on an
    // early key. With minKey 8 and perKey 7, index 30 * 7 + 1 is the shifted symbol of key code
    // 38. Shift itself is not pressed for such a match.
    for (int column = 0; column < per && column < 2; ++column)
        for (int k = 0; k < keys; ++k)
            if (gState.syms[static_cast<std::size_t>(k * per + column)] == keysym)
                return static_cast<xcb_keycode_t>(gState.minKey + k);
    return 0;
}

bool SendLocked(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0)
{
    xcb_void_cookie_t ck =
        xcb_test_fake_input_checked(gState.conn, type, detail, XCB_CURRENT_TIME, gState.root, x, y, 0);
    xcb_generic_error_t* err = xcb_request_check(gState.conn, ck);
    if (err) {
        std::free(err);
        return false;
    }
    return true;
}

} // namespace

bool Available()
{
    std::lock_guard<std::mutex> lk(gMutex);
    return ConnectLocked();
}

bool ScreenSize(int* width, int* height)
{
    std::lock_guard<std::mutex> lk(gMutex);
    const bool ok = ConnectLocked();
    // After a failed connect gState is back to its defaults, so both sizes come out as 0.
    if (width)
        *width = gState.width;
    if (height)
        *height = gState.height;
    return ok;
}

bool MoveTo(int x, int y)
{
    std::lock_guard<std::mutex> lk(gMutex);
    if (!ConnectLocked())
        return false;
    return SendLocked(kMotionNotify, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
}

bool Button(int button, bool down)
{
    if (button < 1 || button > 3)
        return false;
    std::lock_guard<std::mutex> lk(gMutex);
    if (!ConnectLocked())
        return false;
    return SendLocked(down ? kButtonPress : kButtonRelease, static_cast<std::uint8_t>(button));
}

bool Key(unsigned long keysym, bool down)
{
    std::lock_guard<std::mutex> lk(gMutex);
    if (!ConnectLocked())
        return false;
    const xcb_keycode_t code = KeyCodeLocked(keysym);
    return code && SendLocked(down ? kKeyPress : kKeyRelease, code);
}

bool Tap(std::initializer_list<unsigned long> keysyms)
{
    std::lock_guard<std::mutex> lk(gMutex);
    if (!ConnectLocked())
        return false;
    // All codes are looked up before the first press, so an unknown symbol cannot leave a modifier
    // held down.
    std::vector<xcb_keycode_t> codes;
    for (unsigned long s : keysyms) {
        const xcb_keycode_t code = KeyCodeLocked(s);
        if (!code)
            return false;
        codes.push_back(code);
    }
    bool ok = true;
    // SendLocked stands left of the &&, so after one failure the remaining presses and all
    // releases are still sent.
    for (xcb_keycode_t code : codes)
        ok = SendLocked(kKeyPress, code) && ok;
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        ok = SendLocked(kKeyRelease, *it) && ok;
    return ok;
}

bool Flush()
{
    std::lock_guard<std::mutex> lk(gMutex);
    if (!ConnectLocked())
        return false;
    // The server handles a connection's requests in order, so the reply to this harmless question
    // proves that the earlier ones were processed.
    std::free(xcb_get_input_focus_reply(gState.conn, xcb_get_input_focus(gState.conn), nullptr));
    return !xcb_connection_has_error(gState.conn);
}

} // namespace plat::x11::input
