// Synthetic input reaches a window of another client on the real display.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/Wait.h"
#include "x11/Input.h"

namespace {

using namespace plat::x11;

// A window of its own client that notes every pointer and key event.
class Listener {
public:
    // Puts a 300 by 200 window at (100, 100) and gives it the keyboard focus. When the connection
    // fails, win_ stays 0, which is what Ok looks at; the connection object still has to be
    // disconnected then.
    Listener()
    {
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
        win_ = xcb_generate_id(conn_);
        // The values below must follow the mask bits from low to high: background, override
        // redirect, event mask. Override redirect keeps a window manager from moving or framing
        // the window, which the coordinates in the test rely on.
        const uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
        const uint32_t values[] = {screen->white_pixel, 1,
                                   XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_PRESS |
                                       XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_KEY_PRESS |
                                       XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, win_, screen->root, 100, 100, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, mask, values);
        xcb_map_window(conn_, win_);
        xcb_flush(conn_);
        // Focus only once the window is viewable.
        test_support::WaitFor([&] { return Next(XCB_EXPOSE) != nullptr; }, 5000);
        xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, win_, XCB_CURRENT_TIME);
        // The reply is not used, but waiting for it proves that the server has handled the focus
        // request before it, so keys sent after the constructor find the focus set.
        std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    }
    ~Listener()
    {
        for (auto* e : seen_)
            std::free(e);
        xcb_disconnect(conn_);
    }
    bool Ok() const { return win_ != 0; }

    // The next event of a kind (response type), waiting up to a second.
    xcb_generic_event_t* Next(uint8_t type)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < end) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                // Events of other kinds are kept for freeing but not looked at again, so kinds
                // must be asked for in the order they arrive: asking for the release first would
                // use up the press. Returned pointers stay valid until the destructor.
                seen_.push_back(e);
                // The top bit only marks events sent by another client's request, so it is masked
                // off.
                if ((e->response_type & 0x7f) == type)
                    return e;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return nullptr;
    }

private:
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t win_ = 0;
    std::vector<xcb_generic_event_t*> seen_;
};

TEST(InputX11, PointerAndKeysReachAWindow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no display";
    ASSERT_TRUE(input::Available());
    int w = 0, h = 0;
    ASSERT_TRUE(input::ScreenSize(&w, &h));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);

    Listener l;
    ASSERT_TRUE(l.Ok());

    // The window starts at (100, 100) without a border, so (150, 160) on the screen is (50, 60)
    // inside it. The move comes first because a button press goes to the window under the pointer.
    ASSERT_TRUE(input::MoveTo(150, 160));
    ASSERT_TRUE(input::Button(1, true));
    ASSERT_TRUE(input::Button(1, false));
    ASSERT_TRUE(input::Flush());
    auto* press = reinterpret_cast<xcb_button_press_event_t*>(l.Next(XCB_BUTTON_PRESS));
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->detail, 1);
    EXPECT_EQ(press->event_x, 50);
    EXPECT_EQ(press->event_y, 60);
    ASSERT_NE(l.Next(XCB_BUTTON_RELEASE), nullptr);

    ASSERT_TRUE(input::Tap({XK_Control_L, XK_z}));
    // This should be Control itself. An event's state shows the modifiers held just before it, so
    // Control appears in the second press at the earliest.
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(l.Next(XCB_KEY_PRESS));
    ASSERT_NE(key, nullptr);
    auto* second = reinterpret_cast<xcb_key_press_event_t*>(l.Next(XCB_KEY_PRESS));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->state & XCB_MOD_MASK_CONTROL, 0) << "z came with Control held";
}

TEST(InputX11, RefusesWhatCannotBeSent)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no display";
    // X counts buttons from 1, and 4 is by convention a turn of the wheel.
    EXPECT_FALSE(input::Button(0, true));
    EXPECT_FALSE(input::Button(4, true));
    // A symbol no key of the keyboard makes: nothing is pressed.
    EXPECT_FALSE(input::Key(0x1000fff, true));
    // Shift is a real key, yet one unknown symbol must make the whole combination fail.
    EXPECT_FALSE(input::Tap({XK_Shift_L, 0x1000fff}));
}

} // namespace
