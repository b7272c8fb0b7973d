// The toolbar under a real X server: its hot keys are grabbed on the root
// window and an XTest key press reaches its handler.
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "tests/support/QtApp.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeInput.h"
#include <X11/keysym.h>

#include <cstdlib>
#include <vector>

#include "CtavDlg.h"
#include "LogWriter.h"
#include "RecordPrompt.h"
#include "ThiDlg_Record.h"
#include "ThiDlg_Screenshot.h"
#include "Skin.h"

namespace {

int lastError = 0;
int CatchError(Display*, XErrorEvent* e)
{
    lastError = e->error_code;
    return 0;
}

class ToolbarHotKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        test_support::App<QApplication>(test_support::Screen::Display);
        LogFileName = QStringLiteral("toolbar_x11.log");
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        other = fake_input::OpenClient();
        ASSERT_NE(other, nullptr);
        // The region screenshot of Ctrl+Alt+X is cancelled at once.
        record_prompt::SetDialogHook([this](QDialog* d) {
            if (qobject_cast<ThiDlg_Screenshot*>(d))
                ++screenshots;
            QTimer::singleShot(0, d, [d]() { d->reject(); });
        });
    }
    void TearDown() override
    {
        record_prompt::SetDialogHook({});
        if (other)
            XCloseDisplay(other);
    }
    void Press(KeySym key, std::vector<KeySym> mods = {}) { fake_input::PressKey(other, key, mods); }
    // Notes every hot key that reaches the toolbar.
    void Listen(CtavDlg& dlg)
    {
        QObject::connect(&dlg, &CtavDlg::HotKeyHandled, [this](int id) { keys.push_back(id); });
    }
    bool KeysArrive(int count)
    {
        return test_support::WaitUntil([&] { return static_cast<int>(keys.size()) >= count; }, 3000);
    }
    std::vector<int> keys;
    Display* other = nullptr;
    int screenshots = 0;
};

TEST_F(ToolbarHotKeys, F9F10AndCtrlAltXReachTheToolbar)
{
    CtavDlg dlg;
    Listen(dlg);
    dlg.show();
    ASSERT_EQ(dlg.HotKeysGrabbed(), 3);

    // The keys are held on the root window: another client cannot take them.
    const Window root = DefaultRootWindow(other);
    lastError = 0;
    XErrorHandler previous = XSetErrorHandler(CatchError);
    XGrabKey(other, XKeysymToKeycode(other, XK_F9), 0, root, True, GrabModeAsync, GrabModeAsync);
    XSync(other, False);
    XSetErrorHandler(previous);
    EXPECT_EQ(lastError, BadAccess);

    Press(XK_F9);
    ASSERT_TRUE(KeysArrive(1));
    EXPECT_EQ(keys.back(), dlg.HotKeys().record);
    EXPECT_TRUE(dlg.Control().recordWindows.Panel()->isVisible()) << "F9 while idle opens the recording panel";
    Press(XK_F10);
    ASSERT_TRUE(KeysArrive(2));
    EXPECT_EQ(keys.back(), dlg.HotKeys().stop);
    Press(XK_x, {XK_Control_L, XK_Alt_L});
    ASSERT_TRUE(KeysArrive(3));
    EXPECT_EQ(keys.back(), 101);
    EXPECT_EQ(screenshots, 1);

    dlg.EndProgram();
    EXPECT_EQ(dlg.HotKeysGrabbed(), 0);
    Press(XK_F9);
    // A key that must not arrive: nothing to wait on but a span.
    test_support::ServeFor(300);
    EXPECT_EQ(keys.size(), 3u) << "released with the end of the main loop";
}

// A key another program holds is logged and the rest still work.
TEST_F(ToolbarHotKeys, KeyHeldElsewhereLeavesTheOthers)
{
    const Window root = DefaultRootWindow(other);
    const KeyCode f10 = XKeysymToKeycode(other, XK_F10);
    XGrabKey(other, f10, 0, root, True, GrabModeAsync, GrabModeAsync);
    XSync(other, False);
    CtavDlg dlg;
    Listen(dlg);
    EXPECT_EQ(dlg.HotKeysGrabbed(), 2);
    Press(XK_F9);
    ASSERT_TRUE(KeysArrive(1));
    EXPECT_EQ(keys.back(), dlg.HotKeys().record);
    XUngrabKey(other, f10, 0, root);
    XSync(other, False);
}

} // namespace
