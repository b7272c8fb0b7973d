/*
 * Gives windows of other X clients a message-layer handle and asks the X server whether such
 * windows still exist. Handles live in a map keyed by X11 id; a lookup first drops the entries
 * whose windows have gone, then finds or makes the one asked for. One mutex guards both the map
 * and the private connection, and the public functions take it before they call the helpers.
 */
#include "x11/ForeignWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "x11/NativeWindow.h"

namespace plat::x11 {
namespace {

// Stands for a window of another program: it handles no messages.
class ForeignTarget : public MsgTarget {
public:
    explicit ForeignTarget(std::uint32_t xid) { SetNativeWindow(Hwnd(), xid); }
    ~ForeignTarget() override { SetNativeWindow(Hwnd(), 0); }
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }
};

std::mutex gMutex;
xcb_connection_t* gConn = nullptr; // under gMutex

// The map is never deleted, so no ForeignTarget destructor runs during program exit.
std::map<std::uint32_t, std::unique_ptr<ForeignTarget>>& Windows()
{
    static auto* w = new std::map<std::uint32_t, std::unique_ptr<ForeignTarget>>;
    return *w;
}

// A connection of our own: a failed request is an error value, not a
// process-wide error handler.
xcb_connection_t* Connection()
{
    // An xcb connection never recovers from an error, so it is replaced.
    if (gConn && xcb_connection_has_error(gConn)) {
        xcb_disconnect(gConn);
        gConn = nullptr;
    }
    if (!gConn) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even on failure, and that too must be released.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return nullptr;
        }
        gConn = c;
    }
    return gConn;
}

bool ExistsLocked(std::uint32_t xid)
{
    if (xid == 0)
        return false;
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    xcb_generic_error_t* err = nullptr;
    // Waits for the server's answer: a window that has gone gives a null reply and an error.
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xid), &err);
    const bool ok = reply != nullptr;
    std::free(reply);
    std::free(err);
    return ok;
}

} // namespace

bool WindowExists(std::uint32_t xid)
{
    std::lock_guard<std::mutex> lk(gMutex);
    return ExistsLocked(xid);
}

HWND HandleForWindow(std::uint32_t xid)
{
    std::lock_guard<std::mutex> lk(gMutex);
    auto& windows = Windows();
    for (auto it = windows.begin(); it != windows.end();) {
        // The requested id is skipped here because it is checked once below.
        if (it->first != xid && !ExistsLocked(it->first))
            it = windows.erase(it);
        else
            ++it;
    }
    if (!ExistsLocked(xid)) {
        windows.erase(xid);
        return nullptr;
    }
    // A new id gets an empty pointer here, filled just below.
    auto& entry = windows[xid];
    if (!entry)
        entry = std::make_unique<ForeignTarget>(xid);
    return entry->Hwnd();
}

} // namespace plat::x11
