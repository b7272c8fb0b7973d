#pragma once
// What the tests that run the whole program on the X display share: its
// top-level windows as a second client sees them, screenshots, its end, and
// the fixture they build on.
#include <QPoint>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ToolbarLayout.h"
#include "process/Process.h"
#include "tests/support/FakeInput.h"
#include "tests/support/TopLevels.h"
#include "tests/support/Wait.h"

namespace program_x11 {

using test_support::TopLevel;
using test_support::ViewableTopLevels;

// Whether a viewable top-level window has that size.
inline bool ViewableOfSize(Display* d, int w, int h)
{
    for (const TopLevel& t : ViewableTopLevels(d))
        if (t.attributes.width == w && t.attributes.height == h)
            return true;
    return false;
}

// Starts the program of the folder dir (it dies with the test) and waits up
// to 30 s for its toolbar on a screen of w x h; a fatal failure otherwise.
inline void StartProgram(Display* d, const std::string& dir, int w, int h, pid_t& child)
{
    plat::ChildProcess c;
    std::string error;
    ASSERT_TRUE(plat::SpawnProcess({dir + "/tav"}, false, &c, &error, true)) << error;
    child = c.pid;
    const toolbar::DockRects rects = toolbar::CalcDockRects(w, h);
    ASSERT_TRUE(test_support::WaitFor(
        [&] { return ViewableOfSize(d, rects.expanded.Width(), rects.expanded.Height()); }, 30000))
        << "the toolbar did not appear";
}

// Asks the program to end with SIGTERM, as a session logout does, and kills
// it when it has not ended within 15 s.
inline void EndProgram(pid_t child)
{
    kill(child, SIGTERM);
    if (!test_support::WaitFor([&] { return waitpid(child, nullptr, WNOHANG) == child; }, 15000)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

// The whole screen into an image file, where ImageMagick's import is installed.
inline void Shot(const std::string& path)
{
    if (access("/usr/bin/import", X_OK) != 0)
        return;
    plat::ChildProcess c;
    if (plat::SpawnProcess({"/usr/bin/import", "-window", "root", path}, false, &c))
        plat::WaitProcess(c.pid);
}

// The fixture of the tests that run the whole program: a second client of a
// 1920x1080 screen, the program ended and the keyboard given back to the
// root at the end, and where the expanded toolbar's buttons are. A derived
// fixture sets up its extras after SetUp and ends them before TearDown.
class ProgramOnDisplay : public ::testing::Test {
protected:
    static constexpr int kScreenW = 1920, kScreenH = 1080;

    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display";
        d = fake_input::OpenClient();
        ASSERT_NE(d, nullptr);
        root = DefaultRootWindow(d);
        ASSERT_TRUE(DisplayWidth(d, DefaultScreen(d)) == kScreenW && DisplayHeight(d, DefaultScreen(d)) == kScreenH)
            << "needs a 1920x1080 screen";
    }
    void TearDown() override
    {
        EndProgram();
        if (d) {
            // A button a failed step left down, and the keyboard, go back.
            XTestFakeButtonEvent(d, 1, False, 0);
            XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
            XSync(d, False);
            XCloseDisplay(d);
            d = nullptr;
        }
    }
    // Ends the program once, when it was started.
    void EndProgram()
    {
        if (child > 0)
            program_x11::EndProgram(child);
        child = 0;
    }
    // The screen point at the middle of a button of the expanded toolbar.
    QPoint ButtonCentre(int id) const
    {
        const RECT win = toolbar::CalcDockRects(kScreenW, kScreenH).expanded;
        for (const toolbar::ButtonPlace& b : toolbar::LayoutButtons(toolbar::Expanded, false, win.Width()))
            if (b.id == id)
                return QPoint(win.left + (b.rect.left + b.rect.right) / 2, win.top + (b.rect.top + b.rect.bottom) / 2);
        ADD_FAILURE() << "no button " << id;
        return QPoint();
    }

    Display* d = nullptr;
    Window root = 0;
    pid_t child = 0;
};

} // namespace program_x11
