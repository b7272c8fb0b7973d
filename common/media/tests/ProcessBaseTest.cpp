/*
 * Checks how ProcessBase starts, stops, pauses and waits for its worker thread. Worker spends a
 * set time in Run, either watching stopRequested or ignoring it, and records what it saw in
 * atomics that the tests read. Sender instead sends messages back to the thread that waits for it.
 * The time limits are wide, so that a slow machine does not fail the tests.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <thread>

#include "ProcessBase.h"
#include "messages/Messages.h"
#include "tests/support/QtApp.h"

using namespace std::chrono;

namespace {

class Worker : public ProcessBase {
public:
    explicit Worker(milliseconds work, bool pollStop = true) : work_(work), pollStop_(pollStop) {}
    // Run uses the members of this class, so the thread has to end here, before they are
    // destroyed; the base destructor would come too late.
    ~Worker() override { Stop(); }
    int Run() override
    {
        ++runs;
        sawPause = paused.load();
        const auto end = steady_clock::now() + work_;
        while (steady_clock::now() < end) {
            if (pollStop_ && stopRequested.load())
                return 1;
            std::this_thread::sleep_for(milliseconds(2));
        }
        return 0;
    }
    std::atomic<int> runs{0};
    // Starts as true, so the pause test can pass only if Run was really entered and found the flag
    // cleared.
    std::atomic<bool> sawPause{true};

private:
    milliseconds work_;
    bool pollStop_;
};

TEST(ProcessBase, StartTwiceRunsOnce)
{
    Worker w(milliseconds(200));
    EXPECT_EQ(w.Start(), 0);
    // The first run takes 200 ms and is still going, so the second Start answers 1 and adds no
    // run.
    EXPECT_EQ(w.Start(), 1);
    EXPECT_TRUE(w.IsRunning());
    w.Wait(-1);
    EXPECT_EQ(w.runs.load(), 1);
}

TEST(ProcessBase, NotRunningOnceRunReturnsAndStopJoins)
{
    Worker w(milliseconds(10));
    w.Start();
    // Polls for about a second at most, so a worker that never ends fails the check below instead
    // of hanging the test.
    for (int i = 0; i < 200 && w.IsRunning(); ++i)
        std::this_thread::sleep_for(milliseconds(5));
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(w.Stop(), 0);
    EXPECT_EQ(w.Start(), 0) << "a finished worker starts again";
    w.Wait(-1);
    EXPECT_EQ(w.runs.load(), 2);
}

TEST(ProcessBase, WaitReturnsOnlyWhenTheThreadHasEnded)
{
    Worker w(milliseconds(400), false);
    w.Start();
    const auto t0 = steady_clock::now();
    w.Wait(100);
    // The worker ignores stop requests and needs 400 ms, so Wait must outlast its argument of 100.
    // The limit is 380 because the work began slightly before t0.
    EXPECT_GE(steady_clock::now() - t0, milliseconds(380));
    EXPECT_FALSE(w.IsRunning());
}

TEST(ProcessBase, StartClearsAnEarlierPause)
{
    Worker w(milliseconds(1));
    w.SetPause(true);
    w.Start();
    w.Wait(-1);
    EXPECT_FALSE(w.sawPause.load());
}

TEST(ProcessBase, StopEndsALoopThatPollsTheFlag)
{
    Worker w(seconds(30));
    w.Start();
    std::this_thread::sleep_for(milliseconds(20));
    const auto t0 = steady_clock::now();
    EXPECT_EQ(w.Stop(), 0);
    // Far below the 30 seconds of work, so only a loop that saw the flag can pass.
    EXPECT_LT(steady_clock::now() - t0, seconds(5));
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(w.Stop(), 0) << "stopping an idle worker does nothing";
}

// A loader starts the worker on its own thread while the window's thread
// stops it to cancel the load.
TEST(ProcessBase, OneThreadStopsWhileAnotherStartsAndStops)
{
    Worker w(seconds(30));
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i) {
            w.Start();
            w.Stop();
        }
        done.store(true);
    });
    // Stops keep coming from this thread during all 200 rounds of the loader, so they can fall
    // before, inside or after a Start.
    while (!done.load())
        w.Stop();
    loader.join();
    w.Stop();
    EXPECT_FALSE(w.IsRunning());
    // How the calls interleave differs from run to run, so no exact count is asked for.
    EXPECT_GE(w.runs.load(), 1);
}

// A worker that sends to a window of the waiting thread must not hang it.
class Sender : public ProcessBase, public plat::MsgTarget {
public:
    ~Sender() override { Stop(); }
    int Run() override
    {
        for (int i = 0; i < 50; ++i)
            plat::SendMessage(Hwnd(), 6324, 0, i);
        return 0;
    }
    plat::LRESULT WindowProc(plat::UINT, plat::WPARAM, plat::LPARAM) override
    {
        ++received;
        return 0;
    }
    // A plain int is enough: the waiting thread handles the messages and reads the count after
    // Wait.
    int received = 0;
};

TEST(ProcessBase, WaitingKeepsServingMessagesTheWorkerSends)
{
    test_support::App<QCoreApplication>();
    Sender s;
    s.Start();
    // All 50 messages must have been handled by the time Wait returns, even with an argument of 0.
    s.Wait(0);
    EXPECT_EQ(s.received, 50);
}

} // namespace
