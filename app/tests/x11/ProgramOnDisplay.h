#pragma once
// What the tests that run the whole program on the X display share: its
// top-level windows as a second client sees them, screenshots, its end, and
// the fixture they build on.
#include <QPoint>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// Learns when the program, a client of the display in another process, has
// handled the input sent to it so far. Its toolkit answers the window
// manager's ping (_NET_WM_PING) when it reads the ping from its connection,
// by sending it back to the root window, and the server queues the ping
// behind every input it delivered to the program before. The toolkit reads
// its connection in passes and hands a pass's input to its windows after
// the pass; a second ping, sent once the first is answered, is read in a
// later pass, so its answer says the input ahead of the first was handled.
// The answers come on a connection of this object's own, which listens on
// the root for nothing else worth keeping.
class ProgramPing {
public:
    ProgramPing() : d_(XOpenDisplay(nullptr))
    {
        if (!d_)
            return;
        protocols_ = XInternAtom(d_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(d_, "_NET_WM_PING", False);
        pidAtom_ = XInternAtom(d_, "_NET_WM_PID", False);
        // Toolkits send the answer with one or the other of these masks.
        XSelectInput(d_, DefaultRootWindow(d_), StructureNotifyMask | SubstructureNotifyMask);
        XSync(d_, False);
    }
    ~ProgramPing()
    {
        if (d_)
            XCloseDisplay(d_);
    }
    ProgramPing(const ProgramPing&) = delete;
    ProgramPing& operator=(const ProgramPing&) = delete;

    // True once the program of process pid has handled what the client
    // input sent so far; false when it has no window that answers pings or
    // does not answer within ms.
    bool Handled(Display* input, pid_t pid, int ms)
    {
        XSync(input, False);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        return Answered(pid, end) && Answered(pid, end);
    }

private:
    // The process that made the window (its _NET_WM_PID), or 0.
    pid_t PidOf(Window w)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t pid = 0;
        if (XGetWindowProperty(d_, w, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
                Success &&
            data) {
            if (format == 32 && items == 1)
                pid = static_cast<pid_t>(*reinterpret_cast<long*>(data));
            XFree(data);
        }
        return pid;
    }
    // Whether the window takes part in the ping protocol.
    bool Pings(Window w)
    {
        Atom* protocols = nullptr;
        int n = 0;
        bool pings = false;
        if (XGetWMProtocols(d_, w, &protocols, &n)) {
            pings = std::find(protocols, protocols + n, ping_) != protocols + n;
            XFree(protocols);
        }
        return pings;
    }
    // A top-level window of the process that answers pings, mapped or not
    // (the program hides all its windows while it takes a picture of the
    // screen); the one found last while it stays the process's.
    Window WindowOf(pid_t pid)
    {
        if (window_ && PidOf(window_) == pid)
            return window_;
        window_ = 0;
        Window r, parent, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d_, DefaultRootWindow(d_), &r, &parent, &kids, &n))
            return 0;
        for (unsigned i = n; i-- > 0 && !window_;)
            if (PidOf(kids[i]) == pid && Pings(kids[i]))
                window_ = kids[i];
        if (kids)
            XFree(kids);
        return window_;
    }
    bool Answered(pid_t pid, std::chrono::steady_clock::time_point end)
    {
        const Window w = d_ ? WindowOf(pid) : 0;
        if (!w)
            return false;
        const long serial = ++serial_;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = protocols_;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ping_);
        e.xclient.data.l[1] = serial;
        e.xclient.data.l[2] = static_cast<long>(w);
        XSendEvent(d_, w, False, NoEventMask, &e);
        XFlush(d_);
        for (;;) {
            while (XPending(d_)) {
                XEvent got;
                XNextEvent(d_, &got);
                if (got.type == ClientMessage && got.xclient.message_type == protocols_ &&
                    got.xclient.data.l[0] == static_cast<long>(ping_) && got.xclient.data.l[1] == serial)
                    return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left));
        }
    }

    Display* d_;
    Atom protocols_ = None, ping_ = None, pidAtom_ = None;
    long serial_ = 0;
    Window window_ = 0;
};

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
    // Waits until the program has handled the input this client sent so far.
    void Handled(const char* what = "the last input")
    {
        EXPECT_TRUE(child > 0 && ping.Handled(d, child, 20000)) << "the program did not handle " << what;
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
    ProgramPing ping;
};

} // namespace program_x11
