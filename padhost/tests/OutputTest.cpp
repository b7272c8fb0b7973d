// The pen's outputs: the virtual tablet's events, the device keys to a real
// toolbar socket (and none), and the worker's reading loop with its time-out
// and the tablet's removal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

#include "DesktopOutput.h"
#include "PenWorker.h"
#include "RecordingOutput.h"
#include "tests/support/QtApp.h"
#include "UinputTablet.h"
#include "ipc/ToolbarServer.h"
#include "tests/support/Wait.h"

using namespace padhost;

namespace {

// An input_event without its time stamp, so that whole sequences can be compared.
struct E {
    int type, code, value;
    bool operator==(const E&) const = default;
};
std::vector<E> Of(const std::vector<input_event>& ev)
{
    std::vector<E> out;
    for (const auto& e : ev)
        out.push_back({e.type, e.code, e.value});
    return out;
}

} // namespace

TEST(VirtualTablet, EventsOfAStroke)
{
    // One object for the whole stroke, since it remembers what was sent: the pen tool is announced
    // with the first position only, and BTN_TOUCH when the pressure first rises above 0.
    TabletEvents t;
    EXPECT_EQ(Of(t.Pen(10, 20, 0)), (std::vector<E>{{EV_KEY, BTN_TOOL_PEN, 1},
                                                    {EV_ABS, ABS_X, 10},
                                                    {EV_ABS, ABS_Y, 20},
                                                    {EV_ABS, ABS_PRESSURE, 0},
                                                    {EV_SYN, SYN_REPORT, 0}}));
    EXPECT_EQ(Of(t.Pen(11, 21, 900)), (std::vector<E>{{EV_ABS, ABS_X, 11},
                                                      {EV_ABS, ABS_Y, 21},
                                                      {EV_ABS, ABS_PRESSURE, 900},
                                                      {EV_KEY, BTN_TOUCH, 1},
                                                      {EV_SYN, SYN_REPORT, 0}}));
    EXPECT_EQ(Of(t.Button(3, true)), (std::vector<E>{{EV_KEY, BTN_STYLUS2, 1}, {EV_SYN, SYN_REPORT, 0}}));
    EXPECT_EQ(Of(t.Button(2, false)), (std::vector<E>{{EV_KEY, BTN_STYLUS, 0}, {EV_SYN, SYN_REPORT, 0}}));
    // Pressure and touch end before the tool does, all in one report, so a reader never sees a pen
    // that is gone but still pressing.
    EXPECT_EQ(
        Of(t.Leave()),
        (std::vector<E>{
            {EV_ABS, ABS_PRESSURE, 0}, {EV_KEY, BTN_TOUCH, 0}, {EV_KEY, BTN_TOOL_PEN, 0}, {EV_SYN, SYN_REPORT, 0}}));
    // The pen has already left, so there is nothing to send, not even an empty report.
    EXPECT_TRUE(t.Leave().empty());
}

TEST(VirtualTablet, WritesWholeEventsAndSaysWhyWithoutUinput)
{
    // A pipe takes the place of the uinput device, so the raw bytes can be read back without any
    // rights on it.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        UinputTablet t;
        t.AttachForTest(fds[1]);
        t.Pen(5, 6, 3000);
        // A first position with pressure makes six events: tool, x, y, pressure, touch and the
        // closing report. Five are enough here, as the pressure is the fourth; 3000 must have been
        // cut to the maximum.
        input_event ev[5];
        ASSERT_EQ(::read(fds[0], ev, sizeof ev), static_cast<ssize_t>(sizeof ev));
        EXPECT_EQ(ev[3].code, ABS_PRESSURE);
        EXPECT_EQ(ev[3].value, kPressureMax);
        // Detached first, because the test closes both ends of the pipe itself.
        t.AttachForTest(-1);
    }
    ::close(fds[0]);
    ::close(fds[1]);
    UinputTablet none;
    std::string why;
    EXPECT_FALSE(none.Create(1920, 1080, &why, "/nonexistent/uinput"));
    EXPECT_NE(why.find("/nonexistent/uinput"), std::string::npos);
}

namespace {

// Keeps the first parameter of message 1223, which is the key number given to NotifyHost, in order
// of arrival.
class Toolbar : public plat::MsgTarget {
public:
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM) override
    {
        if (msg == 1223)
            keys.push_back(static_cast<int>(wp));
        return 0;
    }
    std::vector<int> keys;
};

} // namespace

TEST(HostNotification, KeyReachesARealToolbarAndIsRefusedWithoutOne)
{
    test_support::App<QApplication>();
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    const std::string old = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
    // A private runtime folder keeps a toolbar that is really running for this user out of the
    // test, which first needs a socket nobody listens on.
    setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    DesktopOutput out(nullptr);
    EXPECT_FALSE(out.NotifyHost(1)) << "no toolbar listens";
    {
        // Declared before the server, which holds its window handle, so it is also destroyed after
        // it.
        Toolbar toolbar;
        plat::ipc::ToolbarServer server(toolbar.Hwnd(), nullptr);
        ASSERT_TRUE(server.Listening());
        EXPECT_TRUE(out.NotifyHost(3));
        EXPECT_TRUE(out.NotifyHost(31 + 4));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (toolbar.keys.size() < 2 && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        EXPECT_EQ(toolbar.keys, (std::vector<int>{3, 35}));
    }
    if (old.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
}

namespace {

// Reports handed out one per read; an empty queue reads as a time-out, and
// a closed one as the tablet pulled.
class ScriptedReader : public TabletReader {
public:
    int MaxX() const override { return 5000; }
    int MaxY() const override { return 3200; }
    int ReadReport(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        std::unique_lock lock(m_);
        if (reports_.empty()) {
            // Looked at only when the queue is empty, so reports pushed before Close are still
            // delivered before the removal.
            if (closed_)
                return -1;
            // Unlocked before the sleep, or Push would wait for the whole time-out. A report that
            // arrives during the sleep is handed out by the next read.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return 0;
        }
        auto r = reports_.front();
        reports_.pop_front();
        std::memcpy(data, r.data(), std::min(length, r.size()));
        return static_cast<int>(std::min(length, r.size()));
    }
    std::string Route() const override { return "script"; }
    void Push(std::vector<std::uint8_t> r)
    {
        std::lock_guard lock(m_);
        reports_.push_back(std::move(r));
    }
    void Close()
    {
        std::lock_guard lock(m_);
        closed_ = true;
    }

private:
    std::mutex m_;
    std::deque<std::vector<std::uint8_t>> reports_;
    bool closed_ = false;
};

// The worker calls from its own thread while the test reads, so these calls and the copy made by
// Calls share a lock. An output method not overridden here is not covered by it.
class LockedOutput : public test::RecordingOutput {
public:
    std::mutex m;
    void MouseButton(int b, bool down) override
    {
        std::lock_guard lock(m);
        RecordingOutput::MouseButton(b, down);
    }
    void TabletPen(int x, int y, int p) override
    {
        std::lock_guard lock(m);
        RecordingOutput::TabletPen(x, y, p);
    }
    void TabletLeave() override
    {
        std::lock_guard lock(m);
        RecordingOutput::TabletLeave();
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard lock(m);
        return calls;
    }
};

} // namespace

TEST(PenWorker, PenLeavesAfterTheTimeOutAndRemovalReleasesEverything)
{
    auto reader = std::make_unique<ScriptedReader>();
    // Taken before the move; the worker then owns the reader, so the pointer is good only while
    // the worker lives.
    ScriptedReader* script = reader.get();
    // The output, the settings and the variables caught by the callbacks are declared before the
    // worker, so they outlive its thread.
    LockedOutput out;
    SharedSettings shared;
    ScreenLayout screens;
    screens.monitors = {{0, 0, 1000, 640}};
    shared.PublishScreens(screens);
    TabletSettings s;
    s.penButton = {kPenRight, kPenLeft};
    shared.Publish(s);
    std::atomic<bool> removed{false};
    std::vector<std::string> log;
    std::mutex logMutex;
    PenWorker worker(
        std::move(reader), out, shared,
        [&](const std::string& l) {
            std::lock_guard lock(logMutex);
            log.push_back(l);
        },
        [&] { removed = true; });
    worker.Start();
    // x is 0x09C4 = 2500 of 5000, half of 1000 pixels, so 500; y is 0x0640 = 1600 of 3200, half of
    // 640, so 320; the pressure is 0x0400 = 1024.
    script->Push({7, 0, 0xC4, 0x09, 0x40, 0x06, 0x00, 0x04});
    ASSERT_TRUE(test_support::WaitFor([&] { return out.Calls().size() == 1; }, 5000));
    EXPECT_EQ(out.Calls()[0], "pen 500 320 1024");
    // No further report is pushed, so the silence alone must make the worker send the leave.
    ASSERT_TRUE(test_support::WaitFor([&] { return out.Calls().size() == 2; }, 5000)) << "the pen leaves";
    EXPECT_EQ(out.Calls()[1], "leave");

    // The 0x02 presses the pen button set to kPenRight, seen as button 3. No report ever releases
    // it, because the tablet is pulled next.
    script->Push({7, 0x02, 0xC4, 0x09, 0x40, 0x06, 0x00, 0x04});
    script->Close();
    ASSERT_TRUE(test_support::WaitFor([&] { return removed.load(); }, 5000));
    worker.Stop();
    // On removal the worker itself lets go of the held button and then of the pen; without that
    // the desktop would keep a pressed right button.
    EXPECT_EQ(out.Calls(), (std::vector<std::string>{"pen 500 320 1024", "leave", "pen 500 320 1024", "button 3 down",
                                                     "button 3 up", "leave"}));
    std::lock_guard lock(logMutex);
    EXPECT_EQ(log.front(), "Thread Start to fetch tablet data\r\n");
}
