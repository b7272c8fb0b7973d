#pragma once
#include <QString>

#include <chrono>
#include <functional>

// The classroom timer's count: elapsed time from a steady clock with the
// pauses cut out, so a busy user-interface thread loses no seconds.
class TimerCount {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    enum State { Running = 0, Paused = 1, Idle = 2, Finished = 3 };

    explicit TimerCount(Now now = &Clock::now) : now_(std::move(now)) {}

    // Start, pause or resume as the start button does: a fresh count of
    // `seconds` when idle or finished, otherwise pause or resume.
    void Toggle(int seconds);
    // Back to idle.
    void Stop();
    // Moves a running count to finished once its time is up; true then.
    bool Poll();

    State state() const { return state_; }
    int Total() const { return total_; }
    // Whole seconds counted, at most the total.
    int Elapsed() const;
    // Milliseconds until the shown second changes while running.
    int MsToNextSecond() const;
    // The seconds shown: idle shows the set time, otherwise the count (up)
    // or what remains (down).
    int Shown(bool countUp, int setSeconds) const;
    // "%H:%M:%S" of a time span: 65 gives 00:01:05.
    static QString Format(int seconds);

private:
    Clock::duration Counted() const;

    Now now_;
    State state_ = Idle;
    int total_ = 0;
    Clock::duration before_{};  // counted before the last resume
    Clock::time_point since_{}; // last start or resume
};
