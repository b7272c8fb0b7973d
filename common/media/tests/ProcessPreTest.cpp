/*
 * Tests a start in two steps: StartAndWait returns once the body has reported ready, and the body
 * goes on after Go. Worker runs one body whose set-up can be made to fail; TwoThreads replaces
 * Start and Stop to put two threads on one handshake. The bodies run at their own pace, so the
 * tests watch atomic counters and poll them with a time limit. A Stop that comes instead of Go has
 * to let the waiting threads out.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ProcessPre.h"
#include "tests/support/Wait.h"

namespace {

// A body with a set-up that can fail and a loop that counts until stopped.
class Worker : public ProcessPre {
public:
    // Not atomic: the tests change it while no body is running, before a start or after IsRunning
    // has turned false.
    bool failSetUp = false;
    std::atomic<int> passes{0};
    // Stays false when a stop, not a go, ends the wait.
    std::atomic<bool> released{false};
    int Run() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the slow set-up
        if (failSetUp)
            return 0;
        if (!ReportReadyAndWaitGo())
            return 0;
        released = true;
        while (!stopRequested.load()) {
            ++passes;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }
};

// Two threads of its own that both report ready and wait for one go.
class TwoThreads : public ProcessPre {
public:
    std::atomic<int> readyCount{0};
    std::atomic<int> goes{0};
    std::thread t[2];
    int Start() override
    {
        running = true;
        for (auto& th : t)
            th = std::thread([this] {
                // fetch_add gives the old count, so the thread that gets 1 is the second and
                // reports for both. StartAndWait thus cannot return with readyCount below 2.
                if (readyCount.fetch_add(1) + 1 == 2)
                    ReportReady();
                if (WaitGo())
                    ++goes;
            });
        return 0;
    }
    int Stop() override
    {
        // The stop has to be announced before the joins: a thread still in WaitGo would keep join
        // from returning.
        ProcessPre::Stop();
        stopRequested = true;
        // After an earlier Stop nothing is joinable, so the destructor can call Stop again.
        for (auto& th : t)
            if (th.joinable())
                th.join();
        running = false;
        return 0;
    }
    ~TwoThreads() override { Stop(); }
};

} // namespace

TEST(ProcessPre, PrepareThenGo)
{
    Worker w;
    EXPECT_EQ(w.StartAndWait(), 0);
    EXPECT_TRUE(w.IsRunning());
    EXPECT_TRUE(w.GoPending());
    // Time for a body that failed to wait to show itself: at about 1 ms a pass, passes would have
    // left 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(w.passes.load(), 0);  // waits for go
    EXPECT_EQ(w.StartAndWait(), 1); // already running: nothing else happens
    w.Go();
    EXPECT_FALSE(w.GoPending());
    EXPECT_TRUE(test_support::WaitFor([&] { return w.passes.load() > 0; }, 10000));
    w.Stop();
    EXPECT_FALSE(w.IsRunning());
}

TEST(ProcessPre, PlainStartRunsAtOnceAndGoDoesNothing)
{
    Worker w;
    EXPECT_EQ(w.Start(), 0);
    EXPECT_TRUE(test_support::WaitFor([&] { return w.passes.load() > 0; }, 10000));
    EXPECT_EQ(w.Go(), 0);
    w.Stop();
}

TEST(ProcessPre, FailedSetUpFailsThePrepareThenAPrepareWorks)
{
    Worker w;
    w.failSetUp = true;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(w.StartAndWait(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // StartAndWait may return while the failed body is still ending; a start in that moment would
    // give 1, already running.
    EXPECT_TRUE(test_support::WaitFor([&] { return !w.IsRunning(); }, 10000));
    w.failSetUp = false;
    EXPECT_EQ(w.StartAndWait(), 0);
    w.Go();
    EXPECT_TRUE(test_support::WaitFor([&] { return w.passes.load() > 0; }, 10000));
    w.Stop();
}

TEST(ProcessPre, StopOrDestroyReleasesABodyWaitingForGo)
{
    {
        Worker w;
        ASSERT_EQ(w.StartAndWait(), 0);
        w.Stop(); // must not hang
        EXPECT_FALSE(w.released.load());
        EXPECT_FALSE(w.IsRunning());
    }
    auto w = std::make_unique<Worker>();
    ASSERT_EQ(w->StartAndWait(), 0);
    w.reset(); // neither
}

TEST(ProcessPre, TwoThreadsShareOneHandshake)
{
    for (int round = 0; round < 20; ++round) {
        TwoThreads w;
        ASSERT_EQ(w.StartAndWait(), 0);
        EXPECT_EQ(w.readyCount.load(), 2);
        EXPECT_EQ(w.goes.load(), 0);
        w.Go();
        EXPECT_TRUE(test_support::WaitFor([&] { return w.goes.load() == 2; }, 10000));
    }
}

TEST(ProcessPre, StopWithoutGoReleasesEveryThread)
{
    // The stop may come before a thread has begun to wait for go.
    for (int round = 0; round < 50; ++round) {
        TwoThreads w;
        ASSERT_EQ(w.StartAndWait(), 0);
        w.Stop(); // must not hang
        EXPECT_EQ(w.goes.load(), 0);
    }
}
