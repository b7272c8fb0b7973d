#pragma once
#include <atomic>
#include <chrono>
#include <mutex>

// The time line of one recording: seconds since go, without the paused
// spans. Captured pictures and sound blocks carry steady_clock times, which
// this clock places on the line.
class RecordClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    void Start(TimePoint at = std::chrono::steady_clock::now());
    bool Started() const { return started_.load(); }
    // Not started: ready for the next recording.
    void Reset();
    void Pause(TimePoint at = std::chrono::steady_clock::now());
    void Resume(TimePoint at = std::chrono::steady_clock::now());
    bool Paused() const;

    // Seconds on the line for a steady time (negative before the start).
    double ToLine(TimePoint t) const;
    double Now() const { return ToLine(std::chrono::steady_clock::now()); }
    // The steady time of a point on the line (after the last resume).
    TimePoint FromLine(double seconds) const;

private:
    mutable std::mutex mutex_;
    std::atomic<bool> started_{false};
    TimePoint start_{};
    std::chrono::steady_clock::duration pausedTotal_{};
    bool paused_ = false;
    TimePoint pausedAt_{};
};
