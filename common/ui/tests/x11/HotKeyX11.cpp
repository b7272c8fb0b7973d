// Global hot keys under a real X server: grabbed on the root window, reached
// by XTest key presses, refused when another client holds the key.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "tests/support/QtApp.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeInput.h"
#include <X11/keysym.h>

#include <cstdlib>
#include <vector>

#include "x11/HotKey.h"

namespace {

QGuiApplication* App()
{
    return test_support::App<QGuiApplication>(test_support::Screen::Display);
}

// Records hot key messages in the order they arrive, each with the id given at registration and
// the raw second parameter.
class Sink : public plat::MsgTarget {
public:
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override
    {
        if (msg == plat::WM_HOTKEY)
            keys.push_back({static_cast<int>(wp), lp});
        return 0;
    }
    struct Key {
        int id;
        plat::LPARAM lp;
    };
    std::vector<Key> keys;
};

class HotKeyX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This comes before App() because Qt ends the program when it cannot reach its display. A
        // skip here also skips the test body, but TearDown still runs, which is why it checks for
        // null.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        App();
        // A second connection to the X server, so that key presses and rival grabs come from a
        // client other than the one under test.
        other = fake_input::OpenClient();
        ASSERT_NE(other, nullptr);
    }
    void TearDown() override
    {
        if (other)
            XCloseDisplay(other);
    }
    void Press(KeySym key, std::vector<KeySym> mods = {}) { fake_input::PressKey(other, key, mods); }
    // Returns as soon as enough keys are there, or false after the time limit. It cannot show that
    // no further key is on its way.
    bool KeysArrive(Sink& sink, std::size_t count, int ms = 3000)
    {
        return test_support::WaitUntil([&] { return sink.keys.size() >= count; }, ms);
    }
    Display* other = nullptr;
};

TEST_F(HotKeyX11, GrabbedKeysReachTheirWindow)
{
    Sink sink;
    ASSERT_EQ(plat::RegisterHotKeyEx(sink.Hwnd(), 7, 0, plat::VK_F1 + 10), plat::HotKeyResult::Ok); // F11
    ASSERT_EQ(plat::RegisterHotKeyEx(sink.Hwnd(), 8, plat::MOD_CONTROL | plat::MOD_ALT, 'Y'), plat::HotKeyResult::Ok);
    // The id is taken for this window, even with another key. F12 itself must stay free, since it
    // is registered as id 9 below.
    EXPECT_EQ(plat::RegisterHotKeyEx(sink.Hwnd(), 7, 0, plat::VK_F1 + 11), plat::HotKeyResult::DuplicateId);

    Press(XK_F11);
    ASSERT_TRUE(KeysArrive(sink, 1));
    EXPECT_EQ(sink.keys[0].id, 7);
    // The key code sits above the low 16 bits, which are 0 because no modifier was asked for.
    EXPECT_EQ(sink.keys[0].lp, static_cast<plat::LPARAM>((plat::VK_F1 + 10) << 16));

    Press(XK_y, {XK_Control_L, XK_Alt_L});
    ASSERT_TRUE(KeysArrive(sink, 2));
    EXPECT_EQ(sink.keys[1].id, 8);

    // Keys arrive in the order pressed: once a hot key pressed last has
    // arrived, those pressed before it that were to arrive have too.
    ASSERT_EQ(plat::RegisterHotKeyEx(sink.Hwnd(), 9, 0, plat::VK_F1 + 11), plat::HotKeyResult::Ok); // F12
    Press(XK_y); // without the modifiers: not the hot key
    Press(XK_F11, {XK_Shift_L});
    Press(XK_F12);
    ASSERT_TRUE(KeysArrive(sink, 3));
    // F11, Ctrl+Alt+Y and F12 make three; a fourth would mean that the plain Y or Shift+F11 had
    // matched.
    EXPECT_EQ(sink.keys.size(), 3u);
    EXPECT_EQ(sink.keys[2].id, 9);

    EXPECT_TRUE(plat::UnregisterHotKey(sink.Hwnd(), 7));
    EXPECT_TRUE(plat::UnregisterHotKey(sink.Hwnd(), 8));
    EXPECT_FALSE(plat::UnregisterHotKey(sink.Hwnd(), 8));
    // F11 has been given up, so only the F12 pressed after it may arrive, as the fourth key.
    Press(XK_F11);
    Press(XK_F12);
    ASSERT_TRUE(KeysArrive(sink, 4));
    EXPECT_EQ(sink.keys.size(), 4u);
    EXPECT_EQ(sink.keys[3].id, 9);
    // F12 must be released, as the next test grabs it from the other connection.
    EXPECT_TRUE(plat::UnregisterHotKey(sink.Hwnd(), 9));
}

TEST_F(HotKeyX11, KeyHeldByAnotherClientIsRefused)
{
    const Window root = DefaultRootWindow(other);
    const KeyCode f12 = XKeysymToKeycode(other, XK_F12);
    // The X server lets only one client hold a given key and modifier combination on a window, so
    // this grab blocks the registration below.
    XGrabKey(other, f12, 0, root, True, GrabModeAsync, GrabModeAsync);
    // Xlib buffers requests. Without this wait the registration could reach the server before the
    // grab.
    XSync(other, False);

    Sink sink;
    EXPECT_EQ(plat::RegisterHotKeyEx(sink.Hwnd(), 1, 0, plat::VK_F1 + 11), plat::HotKeyResult::Taken);
    EXPECT_FALSE(plat::UnregisterHotKey(sink.Hwnd(), 1)) << "nothing was kept";

    XUngrabKey(other, f12, 0, root);
    // The release has to reach the server too before the second try.
    XSync(other, False);
    EXPECT_EQ(plat::RegisterHotKeyEx(sink.Hwnd(), 1, 0, plat::VK_F1 + 11), plat::HotKeyResult::Ok);
    EXPECT_TRUE(plat::UnregisterHotKey(sink.Hwnd(), 1));
}

// Uses no fixture, so it also runs without a display.
TEST(HotKeyKeys, VirtualKeysMapToKeySyms)
{
    EXPECT_EQ(plat::VirtualKeyToKeySym(plat::VK_F9), static_cast<unsigned long>(XK_F9));
    EXPECT_EQ(plat::VirtualKeyToKeySym(plat::VK_F10), static_cast<unsigned long>(XK_F10));
    // A letter's virtual key is the capital, but the key symbol is the small letter.
    EXPECT_EQ(plat::VirtualKeyToKeySym('X'), static_cast<unsigned long>(XK_x));
    EXPECT_EQ(plat::VirtualKeyToKeySym('5'), static_cast<unsigned long>(XK_5));
    // A code without a key symbol gives 0.
    EXPECT_EQ(plat::VirtualKeyToKeySym(0x01), 0ul);
}

} // namespace
