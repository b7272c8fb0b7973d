#pragma once
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// One xcb connection of the module's own. Every request's error comes back
// as a value (a window that vanished mid-read is simply not there), so
// nothing here can end the program the way a default Xlib error handler
// would.
class XConnection {
public:
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Connects on first use and again after the connection broke.
    bool Ready();

    xcb_connection_t* Conn() const { return conn_; }
    xcb_window_t Root() const { return root_; }
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }

    xcb_atom_t Atom(const char* name);

    // The property as bytes, at most maxBytes of it; false when the window
    // or the property is missing.
    bool Property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, std::size_t maxBytes, std::string* out);
    std::vector<std::uint32_t> Property32(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, std::size_t maxItems);

    // Children bottom to top; false when the window has gone.
    bool Children(xcb_window_t w, std::vector<xcb_window_t>* out, xcb_window_t* parent = nullptr);
    bool Viewable(xcb_window_t w, bool* overrideRedirect = nullptr);
    bool Size(xcb_window_t w, int* width, int* height);
    // The child of the root that holds w (w itself for a top-level window).
    xcb_window_t TopLevel(xcb_window_t w);
    // True when w is `ancestor` or lies inside it.
    bool IsInside(xcb_window_t w, xcb_window_t ancestor);

    // A window manager that says it runs (_NET_SUPPORTING_WM_CHECK).
    bool HasWindowManager();

    // Waits until the server has handled every request sent before.
    void Sync();

private:
    void Drop();
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// A reply that frees itself.
template <class T> struct XReply {
    T* p;
    explicit XReply(T* r) : p(r) {}
    ~XReply() { std::free(p); }
    XReply(const XReply&) = delete;
    XReply& operator=(const XReply&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};
