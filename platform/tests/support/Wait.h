#pragma once
// Waits of the tests: a condition is asked again and again until it holds or
// a deadline passes, never a guessed pause.
#include <chrono>
#include <thread>

namespace test_support {

// Asks done() every 50 ms until it holds or the limit has passed, without
// serving events (for another process or thread); its last answer.
template <class F> bool WaitFor(F&& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

template <class F> bool WaitFor(F&& done, int ms = 10000)
{
    return WaitFor(done, std::chrono::milliseconds(ms));
}

} // namespace test_support
