/*
 * Finds top-level windows by exact title in the client list on the X root window, and can bring
 * them to the front. Each public call opens its own connection and closes it on return, so calls
 * share no state. Both go through Find, which reads the client list, then each title, then the map
 * state of the matches, waiting for the server at each step. Windows may change or vanish between
 * those steps.
 */
#include "x11/WindowList.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace plat::x11 {
namespace {

// Owns a reply that xcb allocated with malloc, hence free. It is null when the request failed, so
// test it before using the arrow.
template <class T> struct Reply {
    T* p;
    explicit Reply(T* r) : p(r) {}
    ~Reply() { std::free(p); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// One connection for one look-up; errors come back as values.
struct Connection {
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0;

    Connection()
    {
        int screenNum = 0;
        conn = xcb_connect(nullptr, &screenNum);
        // xcb_connect returns an object even on failure, and that too must be released. A null
        // conn then marks the failure; Find tests it, the other methods rely on their caller
        // having done so.
        if (xcb_connection_has_error(conn)) {
            xcb_disconnect(conn);
            conn = nullptr;
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
        for (int i = 0; i < screenNum && it.rem; ++i)
            xcb_screen_next(&it);
        root = it.data->root;
    }
    ~Connection()
    {
        if (conn)
            xcb_disconnect(conn);
    }

    xcb_atom_t Atom(const char* name) const
    {
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, std::strlen(name), name), nullptr));
        return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    bool Property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, std::string* out) const
    {
        // The length counts 4-byte units, so at most 16384 bytes of a title are read.
        Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(conn, xcb_get_property(conn, 0, w, prop, type, 0, 4096), nullptr));
        if (!r || r->type == XCB_ATOM_NONE)
            return false;
        const auto* data = static_cast<const char*>(xcb_get_property_value(r.p));
        out->assign(data, xcb_get_property_value_length(r.p));
        return true;
    }

    std::vector<std::uint32_t> Clients() const
    {
        std::vector<std::uint32_t> out;
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            conn, xcb_get_property(conn, 0, root, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 65536), nullptr));
        if (!r || r->format != 32)
            return out;
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r.p));
        // The value length is in bytes: 12 bytes give 3 window ids.
        out.assign(ids, ids + xcb_get_property_value_length(r.p) / 4);
        return out;
    }

    bool Viewable(xcb_window_t w) const
    {
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, w), nullptr));
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    std::vector<std::uint32_t> Find(const std::string& name) const
    {
        std::vector<std::uint32_t> out;
        if (!conn)
            return out;
        const xcb_atom_t netName = Atom("_NET_WM_NAME");
        const xcb_atom_t utf8 = Atom("UTF8_STRING");
        for (const xcb_window_t w : Clients()) {
            std::string title;
            if (!Property(w, netName, utf8, &title) && !Property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, &title))
                continue;
            // The title is compared first, so only matching windows cost the extra round trip.
            if (title == name && Viewable(w))
                out.push_back(w);
        }
        return out;
    }
};

} // namespace

std::vector<std::uint32_t> FindVisibleWindows(const std::string& name)
{
    const Connection c;
    return c.Find(name);
}

int RaiseVisibleWindows(const std::vector<std::string>& names)
{
    const Connection c;
    if (!c.conn)
        return 0;
    const xcb_atom_t active = c.Atom("_NET_ACTIVE_WINDOW");
    int raised = 0;
    for (const std::string& name : names) {
        // A name listed twice has its windows raised and counted twice.
        for (const xcb_window_t w : c.Find(name)) {
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c.conn, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            // Source 2: a pager-like request, which window managers honour.
            xcb_client_message_event_t ev{};
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = w;
            ev.type = active;
            ev.data.data32[0] = 2;
            ev.data.data32[1] = XCB_CURRENT_TIME;
            // Sent to the root with these masks, the event reaches the window manager, which
            // selects for them there.
            xcb_send_event(c.conn, 0, c.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&ev));
            ++raised;
        }
    }
    // Done before the connection closes.
    {
        // Requests are buffered and handled in order. Waiting for this otherwise unused reply
        // flushes them and ensures the server has processed them before disconnecting.
        Reply<xcb_get_input_focus_reply_t> sync(
            xcb_get_input_focus_reply(c.conn, xcb_get_input_focus(c.conn), nullptr));
    }
    return raised;
}

} // namespace plat::x11
