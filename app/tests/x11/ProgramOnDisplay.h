#pragma once
// What the tests that run the whole program on the X display share: its
// top-level windows as a second client sees them, screenshots, its end.
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ToolbarLayout.h"
#include "process/Process.h"
#include "tests/support/Wait.h"

namespace program_x11 {

struct TopLevel {
    Window id;
    XWindowAttributes attributes;
};

// The viewable children of the root window, the bottom of the stack first.
inline std::vector<TopLevel> ViewableTopLevels(Display* d)
{
    std::vector<TopLevel> out;
    Window r, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &r, &parent, &kids, &n))
        return out;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable)
            out.push_back({kids[i], a});
    }
    if (kids)
        XFree(kids);
    return out;
}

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

} // namespace program_x11
