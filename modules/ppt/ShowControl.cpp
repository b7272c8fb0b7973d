/*
 * Turns commands for a slide show into key strokes and sends them to it. CommandKeys chooses the
 * steps for the program and the command, BringForward raises the show and asks for the input
 * focus, and SendKeys types only if HasFocus confirms that the show has it. A caller therefore
 * brings the show forward before sending keys. BringForward and HasFocus share the X connection
 * under mutex_, while SendKeys holds no lock as it types and pauses.
 */
#include "ShowControl.h"

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "SlideShowNumbers.h"
#include "x11/Input.h"

namespace {

using Keys = std::vector<unsigned long>;

KeyStep K(Keys keys)
{
    return KeyStep{std::move(keys), 0};
}

// The empty key list is what marks a step as a wait; SendKeys looks at that and not at the time.
KeyStep Wait(int ms)
{
    return KeyStep{{}, ms};
}

const Keys kCtrlA{XK_Control_L, XK_a};
const Keys kMenu{XK_Shift_L, XK_F10};

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

// An empty list means that there is nothing to type: the kind is neither of the two programs or
// the code is unknown. SendKeys accepts such a list as done.
std::vector<KeyStep> CommandKeys(SlideShowKind kind, int code)
{
    const bool impress = kind == SlideShowKind::Impress;
    if (kind != SlideShowKind::Impress && kind != SlideShowKind::Wps)
        return {};
    switch (code) {
    case tav_show::kPrevious:
        return {K({XK_Prior})};
    case tav_show::kNext:
        return {K({XK_Next})};
    case tav_show::kPen:
        // In Impress, Ctrl+A is also the whole arrow command below, so the pen is chosen from that
        // state. The wait gives the show time to act on it before the next chord.
        if (impress)
            return {K(kCtrlA), Wait(100), K({XK_Control_L, XK_p})};
        return {K({XK_Control_L, XK_p})};
    case tav_show::kHighlighter:
        if (impress)
            return {K(kCtrlA), K(kMenu), Wait(30), K({XK_o}), K({XK_h})};
        // Shift+F10 opens the context menu and the letters then choose in it. The wait lets the
        // menu appear first, since earlier letters would go to the show itself.
        return {K(kMenu), Wait(30), K({XK_o}), K({XK_h})};
    case tav_show::kEraser:
        if (impress)
            return {K(kCtrlA), K({XK_Control_L, XK_e})};
        return {K({XK_Control_L, XK_e})};
    case tav_show::kEraseInk:
        if (impress)
            return {K({XK_e})};
        return {K(kMenu), Wait(30), K({XK_o}), K({XK_e})};
    case tav_show::kArrow:
        if (impress)
            return {K(kCtrlA)};
        return {K(kMenu), Wait(30), K({XK_o}), K({XK_a})};
    case tav_show::kEnd:
        return {K(kCtrlA), K({XK_Escape})};
    case tav_show::kColorMenu:
        if (impress)
            return {K(kCtrlA), K(kMenu), Wait(30), K({XK_o}), K({XK_c})};
        return {K(kMenu), Wait(30), K({XK_o}), K({XK_c})};
    default:
        return {};
    }
}

// The same steps as kColorMenu for WPS, that is, without the Ctrl+A that Impress gets first.
std::vector<KeyStep> ColourMenuKeys()
{
    return {K(kMenu), Wait(30), K({XK_o}), K({XK_c})};
}

// An id of 0 means no toolbar; BringForward then puts the show on top of everything.
void ShowControl::SetToolbar(std::uint32_t xid)
{
    std::lock_guard<std::mutex> lk(mutex_);
    toolbar_ = xid;
}

// True means that the requests went out, not that the show has the focus: a window manager decides
// that later. HasFocus has to be asked for the outcome.
bool ShowControl::BringForward(const FoundShow& show)
{
    std::lock_guard<std::mutex> lk(mutex_);
    if (show.kind == SlideShowKind::NoShow || !x_.Ready())
        return false;
    bool overrideRedirect = false;
    if (!x_.Viewable(show.window, &overrideRedirect))
        return false;
    // The frame that holds the show now (a window manager may have
    // reframed it since the watcher looked).
    const xcb_window_t top = x_.TopLevel(show.window);
    if (!top)
        return false;
    // Directly below the toolbar's top-level window when that is on screen,
    // else on top of everything.
    const xcb_window_t toolbarTop = toolbar_ ? x_.TopLevel(toolbar_) : 0;
    xcb_void_cookie_t stacked;
    // X does not accept a window as its own sibling, so a toolbar in the same top-level window
    // takes the other branch.
    if (toolbarTop && toolbarTop != top && x_.Viewable(toolbarTop)) {
        // The values must follow the order of the mask bits, with the sibling before the stack
        // mode.
        const std::uint32_t values[] = {toolbarTop, XCB_STACK_MODE_BELOW};
        stacked = xcb_configure_window_checked(x_.Conn(), top, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                               values);
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        stacked = xcb_configure_window_checked(x_.Conn(), top, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    // The show can close between the look-up and this request, so the error is fetched and the
    // call fails. XCB leaves freeing the error to the caller.
    if (xcb_generic_error_t* err = xcb_request_check(x_.Conn(), stacked)) {
        std::free(err);
        return false;
    }
    // Override-redirect windows are not handled by the window manager, so they get the focus
    // directly further down, as does any show when no manager runs.
    if (!overrideRedirect && x_.HasWindowManager()) {
        // Source 2: a pager-like request, which window managers honour.
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = show.window;
        ev.type = x_.Atom("_NET_ACTIVE_WINDOW");
        ev.data.data32[0] = 2;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        // Sent to the root window with the substructure masks, which is how such a request reaches
        // the window manager.
        xcb_send_event(x_.Conn(), 0, x_.Root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
        x_.Sync();
        return true;
    }
    const xcb_void_cookie_t focused =
        xcb_set_input_focus_checked(x_.Conn(), XCB_INPUT_FOCUS_PARENT, show.window, XCB_CURRENT_TIME);
    if (xcb_generic_error_t* err = xcb_request_check(x_.Conn(), focused)) {
        std::free(err);
        return false;
    }
    return true;
}

bool ShowControl::HasFocus(const FoundShow& show)
{
    std::lock_guard<std::mutex> lk(mutex_);
    if (show.kind == SlideShowKind::NoShow || !x_.Ready())
        return false;
    XReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(x_.Conn(), xcb_get_input_focus(x_.Conn()), nullptr));
    // The focus may sit on a child of the show's window, so being inside it is enough.
    if (focus && focus->focus != XCB_NONE && x_.IsInside(focus->focus, show.window))
        return true;
    if (!x_.HasWindowManager())
        return false;
    // A window manager may name the show as active while the focus is on another window, so its
    // property counts as well.
    const std::vector<std::uint32_t> active =
        x_.Property32(x_.Root(), x_.Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    return !active.empty() && active[0] == show.window;
}

bool ShowControl::SendKeys(const FoundShow& show, const std::vector<KeyStep>& steps)
{
    if (steps.empty())
        return true;
    if (!HasFocus(show)) {
        std::fprintf(stderr, "tavPPT: the slide show did not take the input focus; no keys sent\n");
        return false;
    }
    for (const KeyStep& step : steps) {
        if (step.keys.empty()) {
            Pause(step.waitMs);
            continue;
        }
        bool sent = true;
        // The keys go down in order and come up in reverse: Shift, F10, then F10, Shift. The call
        // stands before the && so that a failure does not skip the remaining keys, which could
        // leave one held down.
        for (const unsigned long k : step.keys)
            sent = plat::x11::input::Key(k, true) && sent;
        for (auto it = step.keys.rbegin(); it != step.keys.rend(); ++it)
            sent = plat::x11::input::Key(*it, false) && sent;
        if (!sent) {
            std::fprintf(stderr, "tavPPT: a key of the command could not be sent\n");
            // Flushed on failure too, so that key releases already made do not stay behind in the
            // queue.
            plat::x11::input::Flush();
            return false;
        }
    }
    plat::x11::input::Flush();
    return true;
}
