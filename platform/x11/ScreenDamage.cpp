/*
 * Lets the X server gather the changed area of the root window and hands it out as rectangles.
 * Open connects, checks the extensions and creates a damage object and an empty region; Take moves
 * the gathered damage into that region and reads it back, so both objects are reused from call to
 * call. Open and Take share a mutex, but the destructor takes none, so no call may be running when
 * the object goes.
 */
#include "x11/ScreenDamage.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <mutex>

namespace plat::x11 {

struct ScreenDamage::Impl {
    xcb_connection_t* conn = nullptr;
    xcb_damage_damage_t damage = 0;
    xcb_xfixes_region_t parts = 0;
    std::mutex mutex;

    void Close()
    {
        if (conn)
            xcb_disconnect(conn); // the damage object and the region go with it
        conn = nullptr;
    }
};

ScreenDamage::ScreenDamage() : impl_(std::make_unique<Impl>()) {}

ScreenDamage::~ScreenDamage()
{
    impl_->Close();
}

bool ScreenDamage::Open(std::string* error)
{
    Impl& d = *impl_;
    std::lock_guard<std::mutex> lk(d.mutex);
    // Every failure after this point leaves through here, so a half-opened connection is closed
    // and Take sees a null conn.
    auto fail = [&](const char* text) {
        if (error)
            *error = text;
        d.Close();
        return false;
    };
    int screenNum = 0;
    d.conn = xcb_connect(nullptr, &screenNum);
    if (!d.conn || xcb_connection_has_error(d.conn))
        return fail("no X11 display");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d.conn));
    for (int i = 0; i < screenNum && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.data)
        return fail("no X11 screen");
    const xcb_query_extension_reply_t* dmg = xcb_get_extension_data(d.conn, &xcb_damage_id);
    const xcb_query_extension_reply_t* fx = xcb_get_extension_data(d.conn, &xcb_xfixes_id);
    if (!dmg || !dmg->present || !fx || !fx->present)
        return fail("the X server has no DAMAGE or XFixes extension");
    // Regions need XFixes 2; the versions are asked before any other request.
    xcb_xfixes_query_version_reply_t* fv =
        xcb_xfixes_query_version_reply(d.conn, xcb_xfixes_query_version(d.conn, 2, 0), nullptr);
    const bool regions = fv && fv->major_version >= 2;
    std::free(fv);
    xcb_damage_query_version_reply_t* dv =
        xcb_damage_query_version_reply(d.conn, xcb_damage_query_version(d.conn, 1, 1), nullptr);
    // Version 1.0 is refused; 1.1 and 2.0 pass.
    const bool subtract = dv && (dv->major_version > 1 || dv->minor_version >= 1);
    std::free(dv);
    if (!regions || !subtract)
        return fail("the X server's DAMAGE or XFixes extension is too old");
    d.parts = xcb_generate_id(d.conn);
    // Zero rectangles make an empty region, the destination of each later subtract.
    xcb_xfixes_create_region(d.conn, d.parts, 0, nullptr);
    d.damage = xcb_generate_id(d.conn);
    // One event when the region becomes non-empty: the region, not the
    // events, tells what changed.
    xcb_generic_error_t* err = xcb_request_check(
        d.conn, xcb_damage_create_checked(d.conn, d.damage, it.data->root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY));
    if (err) {
        std::free(err);
        return fail("the X server refused to track the screen's changes");
    }
    return true;
}

bool ScreenDamage::Take(std::vector<Rect>* out)
{
    Impl& d = *impl_;
    std::lock_guard<std::mutex> lk(d.mutex);
    // Cleared first, so a failed Take leaves no rectangles of an earlier one behind.
    out->clear();
    if (!d.conn || xcb_connection_has_error(d.conn))
        return false;
    // XCB_NONE means the whole damage: it replaces the content of parts and leaves the damage
    // object empty. As this is a single request, no drawing can slip in between reading and
    // resetting.
    xcb_damage_subtract(d.conn, d.damage, XCB_NONE, d.parts);
    xcb_xfixes_fetch_region_reply_t* r =
        xcb_xfixes_fetch_region_reply(d.conn, xcb_xfixes_fetch_region(d.conn, d.parts), nullptr);
    // Drop the notices of the region becoming non-empty.
    while (xcb_generic_event_t* ev = xcb_poll_for_event(d.conn))
        std::free(ev);
    if (!r)
        return false;
    const xcb_rectangle_t* rect = xcb_xfixes_fetch_region_rectangles(r);
    const int n = xcb_xfixes_fetch_region_rectangles_length(r);
    out->reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out->push_back(Rect{rect[i].x, rect[i].y, rect[i].width, rect[i].height});
    // rect points into the reply, so it is freed only after the copy.
    std::free(r);
    return true;
}

} // namespace plat::x11
