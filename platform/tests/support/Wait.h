#pragma once
// Waits of the tests: a condition is asked again and again until it holds or
// a deadline passes, never a guessed pause.
#include <chrono>
#include <mutex>
#include <thread>

namespace test_support {

// Asks done() every 10 ms until it holds or the limit has passed, without
// serving events (for another process or thread); its last answer.
template <class F> bool WaitFor(F&& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

template <class F> bool WaitFor(F&& done, int ms = 10000)
{
    return WaitFor(done, std::chrono::milliseconds(ms));
}

// WaitFor for a condition read under a lock that another thread holds while
// it changes what the condition reads.
template <class M, class F> bool WaitLocked(M& mutex, F&& done, int ms)
{
    return WaitFor(
        [&] {
            std::lock_guard<M> lock(mutex);
            return done();
        },
        ms);
}

} // namespace test_support
