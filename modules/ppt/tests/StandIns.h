/*
 * Makes X windows from a description and reads back what the server reports about them. A Spec
 * says how a window looks to a window search, Window creates it through a Display, and the
 * functions at the end fill in Specs for known kinds. Display owns the connection, so it has to
 * outlive the Windows made on it. Changes to windows and focus end in a round trip, so another
 * connection sees them once the call returns. Key events gather on the Display's connection, not
 * in the single Window.
 */
#pragma once
// Windows that stand in for slide shows and editors on the test display,
// made on a connection of the test's own; a show window records the keys
// it gets.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace standin {

// With nothing but a title set, this describes an unmanaged window as large as the screen.
struct Spec {
    std::string title;    // WM_NAME (and _NET_WM_NAME when netName)
    bool netName = false; // the title also as _NET_WM_NAME (UTF-8)
    std::string wmClass;  // "instance\0Class" bytes; empty: none
    bool overrideRedirect = true;
    // Each side falls back on its own, so a width of 800 with height 0 gives 800 by the screen's
    // height.
    int width = 0, height = 0; // 0: the screen's size
    bool fullScreenState = false;
    bool framed = false; // a managed client inside a frame window
};

class Display {
public:
    Display()
    {
        // The display name comes from the environment. A failed connect leaves ok_ false and the
        // sizes 0, so callers check Ok first.
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_))
            return;
        // Takes the first screen of the display, whichever screen the display name selects.
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
        root_ = s->root;
        width_ = s->width_in_pixels;
        height_ = s->height_in_pixels;
        ok_ = true;
        ReadKeyboard();
    }
    // xcb_connect returns an object even when it fails, and that one has to be released here too.
    ~Display() { xcb_disconnect(conn_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool Ok() const { return ok_; }
    xcb_connection_t* Conn() const { return conn_; }
    xcb_window_t Root() const { return root_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The 0 lets the server create an atom that does not exist yet; a failed request gives 0. Each
    // call costs a round trip.
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }

    // The server answers requests of one connection in order, so this reply shows that the earlier
    // ones were carried out. The focus itself is thrown away.
    void Sync() { std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

    // Top-level windows, bottom to top.
    std::vector<xcb_window_t> Stack()
    {
        // The server lists the root's children in stacking order, unmapped ones and those of other
        // clients included. A failed query gives an empty list.
        std::vector<xcb_window_t> out;
        xcb_query_tree_reply_t* r = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, root_), nullptr);
        if (r) {
            const xcb_window_t* k = xcb_query_tree_children(r);
            // The child array is part of the reply, so it is copied before the reply is freed.
            out.assign(k, k + xcb_query_tree_children_length(r));
        }
        std::free(r);
        return out;
    }

    xcb_window_t Focus()
    {
        xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr);
        // Besides a window id this can be 0 for no focus or a failed query, or 1 for the pointer
        // root.
        const xcb_window_t w = r ? r->focus : 0;
        std::free(r);
        return w;
    }

    void FocusRoot()
    {
        // With the focus on the pointer root, keys go by where the pointer is, and no single
        // window holds the focus. The first constant, the revert target, has no effect in that
        // mode.
        xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        Sync();
    }

    // The unshifted symbol of a key code.
    xcb_keysym_t Sym(xcb_keycode_t code) const
    {
        // The table holds perKey_ symbols for each code, starting at minKey_, the unshifted one
        // first. With minKey_ 8 and perKey_ 7, code 10 reads entry (10 - 8) * 7 = 14. A code
        // outside the table, or a table that was not read, gives 0.
        const std::size_t i = static_cast<std::size_t>(code - minKey_) * static_cast<std::size_t>(perKey_);
        return i < syms_.size() ? syms_[i] : 0;
    }

    // "+Name" for a press, "-Name" for a release, of every key event
    // queued for the windows of this connection.
    std::vector<std::string> TakeKeys()
    {
        // Reads what has arrived without waiting for more. Other events are dropped, and keys_
        // keeps growing over several calls until ClearKeys.
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
            // The top bit marks events sent by another client; masking it off makes those count as
            // keys too.
            const std::uint8_t type = e->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                // Press and release events share one layout, so a single cast serves both.
                const auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
                const char* name = XKeysymToString(Sym(k->detail));
                keys_.push_back(std::string(type == XCB_KEY_PRESS ? "+" : "-") + (name ? name : "?"));
            }
            std::free(e);
        }
        return keys_;
    }
    void ClearKeys()
    {
        // Drains the queue first; otherwise keys already waiting would show up in the next
        // TakeKeys.
        TakeKeys();
        keys_.clear();
    }

private:
    void ReadKeyboard()
    {
        const xcb_setup_t* setup = xcb_get_setup(conn_);
        // The count includes both ends: codes 8 to 255 make 248. The map is read once, so later
        // changes to the keyboard layout are not seen.
        xcb_get_keyboard_mapping_reply_t* m = xcb_get_keyboard_mapping_reply(
            conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr);
        if (!m)
            return;
        const xcb_keysym_t* s = xcb_get_keyboard_mapping_keysyms(m);
        syms_.assign(s, s + xcb_get_keyboard_mapping_keysyms_length(m));
        perKey_ = m->keysyms_per_keycode;
        minKey_ = setup->min_keycode;
        std::free(m);
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    int width_ = 0, height_ = 0;
    bool ok_ = false;
    std::vector<xcb_keysym_t> syms_;
    int perKey_ = 0;
    xcb_keycode_t minKey_ = 0;
    std::vector<std::string> keys_;
};

// One stand-in, mapped at once and destroyed with the object.
class Window {
public:
    // Keeps a reference to the Display, which Destroy needs again at the end.
    Window(Display& d, const Spec& spec) : d_(d)
    {
        xcb_connection_t* c = d.Conn();
        const int w = spec.width ? spec.width : d.Width();
        const int h = spec.height ? spec.height : d.Height();
        // The server reads the values in the order of the mask bits, lowest first:
        // override-redirect, then the event mask.
        const std::uint32_t mask = XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
        // A framed client is never override-redirect, whatever the Spec says, since it plays a
        // managed window.
        const std::uint32_t values[] = {spec.overrideRedirect && !spec.framed ? 1u : 0u,
                                        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE};
        if (spec.framed) {
            // A frame as a window manager makes one:
            // without WM_STATE, holding the client.
            frame_ = xcb_generate_id(c);
            const std::uint32_t fv[] = {0u, 0u};
            xcb_create_window(c, XCB_COPY_FROM_PARENT, frame_, d.Root(), 0, 0, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              XCB_COPY_FROM_PARENT, mask, fv);
        }
        id_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id_, frame_ ? frame_ : d.Root(), 0, 0, w, h, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, mask, values);
        Set(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, spec.title);
        if (spec.netName)
            Set(d.Atom("_NET_WM_NAME"), d.Atom("UTF8_STRING"), spec.title);
        // The property holds two strings, each ended by a zero. The Spec leaves out the last one,
        // so "soffice\0Soffice" grows from 15 to 16 bytes.
        if (!spec.wmClass.empty())
            Set(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, spec.wmClass + '\0');
        if (spec.fullScreenState) {
            const xcb_atom_t fs = d.Atom("_NET_WM_STATE_FULLSCREEN");
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, d.Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &fs);
        }
        if (spec.framed) {
            const xcb_atom_t state = d.Atom("WM_STATE");
            // 1 is the normal state and 0 means no icon window; this property marks the client
            // inside its frame.
            const std::uint32_t normal[] = {1, 0};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, state, state, 32, 2, normal);
        }
        // The client is mapped before its frame, so both come into view together when the frame is
        // mapped.
        xcb_map_window(c, id_);
        if (frame_)
            xcb_map_window(c, frame_);
        d.Sync();
    }
    ~Window() { Destroy(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    xcb_window_t Id() const { return id_; }
    // The window that is a direct child of the root, as Stack lists it.
    xcb_window_t Top() const { return frame_ ? frame_ : id_; }

    void Raise()
    {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        // Stacking is relative to siblings, so the frame has to move; raising the client would
        // change nothing outside its frame.
        xcb_configure_window(d_.Conn(), Top(), XCB_CONFIG_WINDOW_STACK_MODE, &above);
        d_.Sync();
    }

    void Destroy()
    {
        // Makes a second call, such as the destructor's after an explicit Destroy, do nothing.
        if (!id_)
            return;
        // Destroying a frame destroys the client inside it as well.
        xcb_destroy_window(d_.Conn(), Top());
        d_.Sync();
        id_ = frame_ = 0;
    }

private:
    void Set(xcb_atom_t prop, xcb_atom_t type, const std::string& bytes)
    {
        // Format 8 counts in bytes and the size is passed along, so zero bytes inside a value
        // survive.
        xcb_change_property(d_.Conn(), XCB_PROP_MODE_REPLACE, id_, prop, type, 8,
                            static_cast<std::uint32_t>(bytes.size()), bytes.data());
    }

    Display& d_;
    xcb_window_t id_ = 0;
    xcb_window_t frame_ = 0;
};

// An override-redirect window with a title (screen-sized when w and h are 0).
inline Spec Titled(const std::string& title, int w = 0, int h = 0)
{
    Spec s;
    s.title = title;
    s.width = w;
    s.height = h;
    return s;
}

// The measured forms of an Impress show and their neighbours.
inline Spec ImpressX11(const std::string& doc = "lesson.fodp")
{
    // Has neither a class nor _NET_WM_NAME, so the title, the size and the missing window manager
    // are what there is to go by.
    return Titled("Presenting: " + doc);
}
inline Spec ImpressGtk(const std::string& doc = "lesson.fodp")
{
    // Its fixed size keeps it from covering a larger screen, so the full-screen state has to mark
    // it as a show.
    Spec s = Titled("Presenting: " + doc, 1280, 720);
    s.netName = true;
    s.wmClass = std::string("soffice\0Soffice", 15);
    s.overrideRedirect = false;
    s.fullScreenState = true;
    s.framed = true;
    return s;
}
inline Spec ImpressEditor(const std::string& doc = "lesson.fodp")
{
    // As large as the screen and framed, so size alone does not tell it from a show; its title and
    // class do.
    Spec s = Titled(doc + " - LibreOffice Impress");
    s.netName = true;
    s.wmClass = std::string("libreoffice\0libreoffice-impress", 31);
    s.overrideRedirect = false;
    s.framed = true;
    return s;
}
inline Spec WpsShow()
{
    // Screen-sized without a full-screen state, unlike the GTK form.
    Spec s = Titled("WPS演示 幻灯片放映");
    s.netName = true;
    s.wmClass = std::string("wpp\0Wpp", 7);
    s.overrideRedirect = false;
    s.framed = true;
    return s;
}

} // namespace standin
