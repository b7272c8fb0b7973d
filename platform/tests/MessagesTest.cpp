/*
 * Checks the message layer between windows: direct and cross-thread sends, posts, timers, handle
 * lifetime, window ownership and the message map. Apart from the message map test, each test calls
 * App() first and then makes Recorder windows, whose WindowProc logs what arrived and on which
 * thread; the assertions read that log. The log has no lock, so it is read on the thread that made
 * the window. A thread that expects messages from elsewhere has to keep serving them while it
 * waits, through ServeSentMessages in a loop or WaitServing.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "messages/Messages.h"
#include "messages/OwnsWindows.h"
#include "tests/support/EventWait.h"
#include "tests/support/QtApp.h"

namespace {

QCoreApplication* App()
{
    return test_support::App<QCoreApplication>();
}

// A window that records what reaches it and on which thread.
class Recorder : public plat::MsgTarget {
public:
    // Logs first and calls the handler after, so a message is on record even while its handler is
    // still busy with a send of its own.
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override
    {
        seen.push_back({msg, wp, lp});
        threads.push_back(std::this_thread::get_id());
        if (onMessage)
            return onMessage(msg, wp, lp);
        // The default answer is wp + 1 because a dropped send gives 0: a send of 41 that returns
        // 42 proves that this method ran.
        return static_cast<plat::LRESULT>(wp + 1);
    }
    struct Msg {
        plat::UINT msg;
        plat::WPARAM wp;
        plat::LPARAM lp;
    };
    // Lets a test retire the handle while the object lives on, so that a stray message would still
    // be recorded.
    void Detach() { DetachHandle(); }
    std::vector<Msg> seen;
    std::vector<std::thread::id> threads;
    std::function<plat::LRESULT(plat::UINT, plat::WPARAM, plat::LPARAM)> onMessage;
};

TEST(Messages, SendOnOwnThreadRunsAtOnce)
{
    App();
    Recorder w;
    EXPECT_EQ(plat::SendMessage(w.Hwnd(), 6324, 41, 0), 42);
    ASSERT_EQ(w.seen.size(), 1u);
    EXPECT_EQ(w.seen[0].msg, 6324u);
}

TEST(Messages, HandlesAreUniqueAndDeadHandlesDropMessages)
{
    App();
    // Declared outside the block so that the handle value outlives its window.
    plat::HWND dead;
    {
        Recorder w;
        dead = w.Hwnd();
        Recorder other;
        EXPECT_NE(w.Hwnd(), other.Hwnd());
        EXPECT_TRUE(plat::IsWindow(dead));
    }
    EXPECT_FALSE(plat::IsWindow(dead));
    EXPECT_EQ(plat::SendMessage(dead, 1, 1, 1), 0);
    EXPECT_FALSE(plat::PostMessage(dead, 1, 1, 1));
    // A new window must not take over the dead handle's value, or a message sent to the old handle
    // would reach the wrong window.
    Recorder fresh;
    EXPECT_NE(fresh.Hwnd(), dead);
}

TEST(Messages, OnlyTheThreadOfALiveWindowOwnsWindows)
{
    App();
    Recorder here;
    // Filled by the worker alone and read after the join, so it needs no lock. The four entries
    // stand for: no window yet, one window, one of two detached, both destroyed.
    std::vector<bool> owns;
    std::thread([&] {
        owns.push_back(plat::OwnsWindows());
        {
            Recorder w;
            owns.push_back(plat::OwnsWindows());
            Recorder other;
            // The other window still has its handle, so the thread is expected to go on owning
            // windows.
            w.Detach();
            owns.push_back(plat::OwnsWindows());
        }
        owns.push_back(plat::OwnsWindows());
    }).join();
    EXPECT_EQ(owns, (std::vector<bool>{false, true, true, false}));
    // The window made here is still alive: the end of the worker's windows must not change the
    // answer for this thread.
    EXPECT_TRUE(plat::OwnsWindows());
}

TEST(Messages, PostRunsLaterOnOwnerThreadInOrder)
{
    App();
    Recorder w;
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(plat::PostMessage(w.Hwnd(), 8024, static_cast<plat::WPARAM>(i), 0));
    });
    worker.join();
    // All five posts were accepted by now, but this thread has not served messages yet. An empty
    // log shows that a post does not run the handler in the caller.
    EXPECT_TRUE(w.seen.empty());
    ASSERT_TRUE(test_support::WaitUntil(
        [&] {
            plat::ServeSentMessages();
            return w.seen.size() >= 5;
        },
        10000));
    // One more round of events gives a surplus message the chance to show up before the exact
    // count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(w.seen.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w.seen[i].wp, static_cast<plat::WPARAM>(i));
        EXPECT_EQ(w.threads[i], std::this_thread::get_id());
    }
}

TEST(Messages, CrossThreadSendBlocksUntilOwnerRunsIt)
{
    App();
    Recorder w;
    // The value -1 means no answer yet; the real answer is 9 + 1 = 10.
    std::atomic<plat::LRESULT> result{-1};
    std::thread worker([&] { result = plat::SendMessage(w.Hwnd(), 6324, 9, 0); });
    // The worker's send returns only once this thread has run it.
    const bool answered = test_support::WaitUntil(
        [&] {
            plat::ServeSentMessages();
            return result.load() != -1;
        },
        10000);
    // Joined before the assertion, because an ASSERT that returned with the thread still joinable
    // would end the whole program.
    worker.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(result.load(), 10);
    ASSERT_EQ(w.threads.size(), 1u);
    EXPECT_EQ(w.threads[0], std::this_thread::get_id());
}

TEST(Messages, WaitingForAWorkerKeepsServingItsSends)
{
    // The owner thread waits for a worker that sends to it many times: this
    // must neither hang nor lose a message.
    App();
    Recorder w;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i)
            plat::SendMessage(w.Hwnd(), 6324, static_cast<plat::WPARAM>(i), 0);
        finished = true;
    });
    // A bare join here would deadlock: the worker cannot go on to its next send until this thread
    // has run the current one.
    EXPECT_TRUE(plat::WaitServing([&] { return finished.load(); }, 10000));
    worker.join();
    EXPECT_EQ(w.seen.size(), 200u);
}

TEST(Messages, TwoThreadsSendingToEachOtherDoNotHang)
{
    App();
    Recorder ui;
    std::atomic<plat::HWND> workerWnd{nullptr};
    std::atomic<bool> done{false};
    std::atomic<plat::LRESULT> nested{-1};
    std::thread worker([&] {
        Recorder mine;
        // Published before the send below, since the handler that this send starts reads it.
        workerWnd = mine.Hwnd();
        // The UI window's handler sends back to this thread's window while
        // this thread is blocked in its own send.
        ui.onMessage = [&](plat::UINT, plat::WPARAM wp, plat::LPARAM) {
            return plat::SendMessage(workerWnd.load(), 1, wp * 10, 0);
        };
        // The 3 reaches the handler, which sends 3 * 10 = 30 back; the worker's window answers 30
        // + 1 = 31, and that passes through both sends.
        nested = plat::SendMessage(ui.Hwnd(), 2, 3, 0);
        done = true;
    });
    EXPECT_TRUE(plat::WaitServing([&] { return done.load(); }, 10000));
    worker.join();
    EXPECT_EQ(nested.load(), 31);
}

TEST(Messages, SendToAThreadThatEndedReturnsZero)
{
    App();
    plat::HWND h = nullptr;
    // Held outside the thread so that the window object outlives the thread that made it.
    std::unique_ptr<Recorder> leaked;
    std::thread t([&] {
        leaked = std::make_unique<Recorder>();
        h = leaked->Hwnd();
    });
    t.join();
    // An answer from WindowProc would have been 1 + 1 = 2, so 0 shows that it was not called.
    EXPECT_EQ(plat::SendMessage(h, 1, 1, 0), 0);
    // Destroying it from another thread only drops the handle.
    leaked.reset();
    EXPECT_FALSE(plat::IsWindow(h));
}

TEST(Messages, TimersFireUntilKilledAndDieWithTheirWindow)
{
    App();
    Recorder w;
    Recorder clock; // its ticks measure time without a guessed sleep
    EXPECT_EQ(plat::SetTimer(w.Hwnd(), 7, 10), 7u);
    ASSERT_TRUE(test_support::WaitUntil(
        [&] {
            plat::ServeSentMessages();
            return w.seen.size() >= 3;
        },
        10000));
    for (const auto& m : w.seen) {
        EXPECT_EQ(m.msg, plat::WM_TIMER);
        EXPECT_EQ(m.wp, 7u);
    }
    EXPECT_TRUE(plat::KillTimer(w.Hwnd(), 7));
    const size_t fired = w.seen.size();
    plat::SetTimer(clock.Hwnd(), 1, 10);
    ASSERT_TRUE(test_support::WaitUntil(
        [&] {
            plat::ServeSentMessages();
            return clock.seen.size() >= 5;
        },
        10000));
    // The clock ticked five times at the same 10 ms interval, time enough for a timer that was
    // still running to add to the count.
    EXPECT_EQ(w.seen.size(), fired) << "a killed timer fired";

    // A timer of a window whose handle is gone never calls into it, and dies.
    Recorder gone;
    const plat::HWND handle = gone.Hwnd();
    plat::SetTimer(handle, 8, 10);
    gone.Detach();
    const size_t ticks = clock.seen.size();
    ASSERT_TRUE(test_support::WaitUntil(
        [&] {
            plat::ServeSentMessages();
            return clock.seen.size() >= ticks + 5;
        },
        10000));
    EXPECT_TRUE(gone.seen.empty());
    // False means that no such timer was left to kill.
    EXPECT_FALSE(plat::KillTimer(handle, 8)) << "the timer outlived its window";
    plat::KillTimer(clock.Hwnd(), 1);
}

TEST(Messages, MessageMapDispatchesByNumber)
{
    struct Dlg {
        plat::LRESULT OnA(plat::WPARAM wp, plat::LPARAM) { return static_cast<plat::LRESULT>(wp) * 2; }
        plat::LRESULT OnB(plat::WPARAM, plat::LPARAM lp) { return lp; }
    } d;
    // Number 100 with wp 4 gives 4 * 2 = 8, and number 200 hands back lp, sign included. Number
    // 300 has no entry, so the dispatch reports false.
    static const plat::MsgEntry<Dlg> table[] = {{100, &Dlg::OnA}, {200, &Dlg::OnB}};
    plat::LRESULT r = 0;
    EXPECT_TRUE(plat::DispatchMessage(&d, table, 100, 4, 0, &r));
    EXPECT_EQ(r, 8);
    EXPECT_TRUE(plat::DispatchMessage(&d, table, 200, 0, -3, &r));
    EXPECT_EQ(r, -3);
    EXPECT_FALSE(plat::DispatchMessage(&d, table, 300, 0, 0, &r));
}

} // namespace
