#pragma once
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <thread>
#include <utility>

// Plain X11 windows of one solid colour for the grabber tests; `ours`
// marks them with this process's id as the program's windows are.
class TestWindows {
public:
    TestWindows()
    {
        // The server may refuse a connection for a moment while it undoes
        // the redirection of a grabber that just went away.
        for (int i = 0; i < 20; ++i) {
            conn_ = xcb_connect(nullptr, nullptr);
            if (!xcb_connection_has_error(conn_))
                break;
            xcb_disconnect(conn_);
            conn_ = nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!conn_)
            return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
    }
    ~TestWindows()
    {
        if (conn_)
            xcb_disconnect(conn_);
    }
    bool Ok() const { return screen_ != nullptr; }
    void ScreenSize(int* w, int* h) const
    {
        *w = screen_ ? screen_->width_in_pixels : 0;
        *h = screen_ ? screen_->height_in_pixels : 0;
    }

    // colour is 0xRRGGBB.
    std::uint32_t Create(int x, int y, int w, int h, std::uint32_t colour, bool ours)
    {
        const xcb_window_t win = xcb_generate_id(conn_);
        const std::uint32_t values[] = {colour, 1};
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, win, screen_->root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(w), static_cast<uint16_t>(h), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const std::uint32_t pid =
            ours ? static_cast<std::uint32_t>(getpid()) : static_cast<std::uint32_t>(getpid()) + 1;
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, win, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(conn_, win);
        Settle();
        return win;
    }
    void Destroy(std::uint32_t win)
    {
        xcb_destroy_window(conn_, win);
        Settle();
    }
    void Move(std::uint32_t win, int x, int y)
    {
        const std::uint32_t v[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
        xcb_configure_window(conn_, win, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, v);
        Settle();
    }
    // A new colour, painted at once (as an application repaints).
    void Recolour(std::uint32_t win, std::uint32_t colour)
    {
        xcb_change_window_attributes(conn_, win, XCB_CW_BACK_PIXEL, &colour);
        xcb_clear_area(conn_, 0, win, 0, 0, 0, 0);
        Settle();
    }
    void WarpPointer(int x, int y)
    {
        xcb_warp_pointer(conn_, XCB_NONE, screen_->root, 0, 0, 0, 0, static_cast<int16_t>(x), static_cast<int16_t>(y));
        Settle();
    }
    // A pixmap of the screen's depth, its left half `left` and its right half
    // `right` (0xRRGGBB), named on the root as a desktop names its wallpaper.
    std::uint32_t SetWallpaper(int w, int h, std::uint32_t left, std::uint32_t right)
    {
        const xcb_pixmap_t pm = xcb_generate_id(conn_);
        xcb_create_pixmap(conn_, screen_->root_depth, pm, screen_->root, static_cast<uint16_t>(w),
                          static_cast<uint16_t>(h));
        const xcb_gcontext_t gc = xcb_generate_id(conn_);
        xcb_create_gc(conn_, gc, pm, 0, nullptr);
        for (const auto& [colour, x] : {std::pair{left, 0}, std::pair{right, w / 2}}) {
            const std::uint32_t v[] = {colour};
            xcb_change_gc(conn_, gc, XCB_GC_FOREGROUND, v);
            const xcb_rectangle_t r{static_cast<int16_t>(x), 0, static_cast<uint16_t>(w - w / 2),
                                    static_cast<uint16_t>(h)};
            xcb_poly_fill_rectangle(conn_, pm, gc, 1, &r);
        }
        xcb_free_gc(conn_, gc);
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, screen_->root, Atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 32, 1,
                            &pm);
        Settle();
        return pm;
    }
    void FreePixmap(std::uint32_t pm)
    {
        xcb_free_pixmap(conn_, pm);
        Settle();
    }
    void ForgetWallpaper()
    {
        xcb_delete_property(conn_, screen_->root, Atom("_XROOTPMAP_ID"));
        Settle();
    }
    // A round trip: the server has carried out every request sent before it.
    void Settle() { std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    xcb_connection_t* conn_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
};

// The colour (0xRRGGBB) of a BGRX pixel.
inline std::uint32_t PixelAt(const std::uint8_t* pic, int stride, int x, int y)
{
    const std::uint8_t* p = pic + static_cast<std::size_t>(y) * stride + x * 4;
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}
