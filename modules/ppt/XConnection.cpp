/*
 * Wraps xcb in blocking calls: each query sends a request, waits for its reply and copies the
 * wanted part out before the reply is freed. Errors are not asked for, so a failed request shows
 * only as a null reply, which becomes false, 0 or an empty vector. Ready must have returned true
 * first, since the other calls use the connection, and some the root, without checking them. The
 * screen size is the one read at connecting.
 */
#include "XConnection.h"

#include <cstring>

XConnection::XConnection() = default;

XConnection::~XConnection()
{
    Drop();
}

void XConnection::Drop()
{
    // A connection that has failed must still be disconnected, as that frees its memory.
    if (conn_)
        xcb_disconnect(conn_);
    conn_ = nullptr;
    root_ = 0;
    width_ = height_ = 0;
}

bool XConnection::Ready()
{
    if (conn_ && !xcb_connection_has_error(conn_))
        return true;
    Drop();
    // xcb_connect sets this from the display name: ":0.1" gives 1, so the loop below steps once
    // past the first screen.
    int screenNum = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNum);
    // xcb_connect returns an object even on failure, so the test is for its error state, not for
    // null.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNum && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.data) {
        xcb_disconnect(c);
        return false;
    }
    // The members are set only after every check has passed; a failed try leaves conn_ null and
    // the next call tries again.
    conn_ = c;
    root_ = it.data->root;
    width_ = it.data->width_in_pixels;
    height_ = it.data->height_in_pixels;
    return true;
}

xcb_atom_t XConnection::Atom(const char* name)
{
    // The 0 lets the server create an unknown atom, so XCB_ATOM_NONE comes back only when the
    // request itself fails.
    XReply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, std::strlen(name), name), nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool XConnection::Property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, std::size_t maxBytes, std::string* out)
{
    // The request counts in units of four bytes, rounded up: 10 bytes ask for 3 units, up to 12
    // bytes, and the assign below cuts them back to 10.
    const auto words = static_cast<std::uint32_t>((maxBytes + 3) / 4);
    XReply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, w, prop, type, 0, words), nullptr));
    if (!r || r->type == XCB_ATOM_NONE || r->format != 8)
        return false;
    const auto* data = static_cast<const char*>(xcb_get_property_value(r.p));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(r.p));
    // Copied by length, because a value may hold NUL bytes, as WM_CLASS does between its two
    // strings.
    out->assign(data, length < maxBytes ? length : maxBytes);
    return true;
}

std::vector<std::uint32_t> XConnection::Property32(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type,
                                                   std::size_t maxItems)
{
    std::vector<std::uint32_t> out;
    XReply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        conn_, xcb_get_property(conn_, 0, w, prop, type, 0, static_cast<std::uint32_t>(maxItems)), nullptr));
    if (!r || r->format != 32)
        return out;
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(r.p));
    // The length is in bytes: 8 bytes are 2 items. A missing property has format 0 and has already
    // returned empty.
    out.assign(items, items + xcb_get_property_value_length(r.p) / 4);
    return out;
}

bool XConnection::Children(xcb_window_t w, std::vector<xcb_window_t>* out, xcb_window_t* parent)
{
    XReply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr));
    if (!r)
        return false;
    // The array lies inside the reply, so it is copied while r still owns it.
    const xcb_window_t* kids = xcb_query_tree_children(r.p);
    out->assign(kids, kids + xcb_query_tree_children_length(r.p));
    if (parent)
        *parent = r->parent;
    return true;
}

bool XConnection::Viewable(xcb_window_t w, bool* overrideRedirect)
{
    XReply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr));
    if (!a)
        return false;
    if (overrideRedirect)
        *overrideRedirect = a->override_redirect != 0;
    // A mapped window with an unmapped ancestor is not viewable and gives false.
    return a->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool XConnection::Size(xcb_window_t w, int* width, int* height)
{
    XReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr));
    if (!g)
        return false;
    *width = g->width;
    *height = g->height;
    return true;
}

xcb_window_t XConnection::TopLevel(xcb_window_t w)
{
    std::vector<xcb_window_t> kids;
    // Window managers nest a client at most a few frames deep.
    for (int depth = 0; depth < 16 && w; ++depth) {
        xcb_window_t parent = 0;
        if (!Children(w, &kids, &parent))
            return 0;
        // For a client in a frame, the first pass moves up to the frame and the second finds the
        // root as parent and returns the frame. Parent 0 means w is the root itself.
        if (parent == root_ || parent == 0)
            return w;
        w = parent;
    }
    return 0;
}

bool XConnection::IsInside(xcb_window_t w, xcb_window_t ancestor)
{
    std::vector<xcb_window_t> kids;
    // The depth limit bounds the climb, as the tree can change between two requests.
    for (int depth = 0; depth < 64 && w && w != root_; ++depth) {
        if (w == ancestor)
            return true;
        xcb_window_t parent = 0;
        if (!Children(w, &kids, &parent))
            return false;
        w = parent;
    }
    return false;
}

bool XConnection::HasWindowManager()
{
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    const std::vector<std::uint32_t> ids = Property32(root_, check, XCB_ATOM_WINDOW, 1);
    if (ids.empty())
        return false;
    // A stale property names a window that has gone or does not point to itself.
    const std::vector<std::uint32_t> self = Property32(ids[0], check, XCB_ATOM_WINDOW, 1);
    return !self.empty() && self[0] == ids[0];
}

void XConnection::Sync()
{
    // The server handles a connection's requests in order, so this reply proves the earlier ones
    // are done; its content is not used.
    XReply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
}
