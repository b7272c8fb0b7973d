#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Wakes a thread that waits for something to happen (a picture grabbed, a
// sound block arrived, a pause, a resume or a stop) instead of polling. The
// waiter takes Seen() before it looks for work and then waits only while
// nothing has been signalled since, so no signal is lost in between.
class WakeSignal {
public:
    void Notify()
    {
        {
            std::lock_guard<std::mutex> lk(mutex_);
            ++count_;
        }
        cv_.notify_all();
    }
    std::uint64_t Seen()
    {
        std::lock_guard<std::mutex> lk(mutex_);
        return count_;
    }
    // Until something is signalled after `seen`, or until `deadline`.
    void WaitUntil(std::uint64_t seen, std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lk(mutex_);
        cv_.wait_until(lk, deadline, [&] { return count_ != seen; });
    }
    void WaitFor(std::uint64_t seen, std::chrono::steady_clock::duration limit)
    {
        WaitUntil(seen, std::chrono::steady_clock::now() + limit);
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::uint64_t count_ = 0;
};
