/*
 * Keeps a count as the time saved at the last pause plus, while running, the clock's distance from
 * the last start or resume. Toggle and Stop change the state, Poll ends a count that is due, and
 * the shown seconds are derived from Counted.
 */
#include "TimerCount.h"

#include <algorithm>

TimerCount::Clock::duration TimerCount::Counted() const
{
    return state_ == Running ? before_ + (now_() - since_) : before_;
}

int TimerCount::Elapsed() const
{
    if (state_ == Idle)
        return 0;
    if (state_ == Finished)
        return total_;
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(Counted()).count();
    return static_cast<int>(std::min<long long>(s, total_));
}

int TimerCount::MsToNextSecond() const
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Counted()).count();
    // Ranges from 1 to 1000: 3400 ms counted gives 600, exactly 3000 gives 1000.
    return static_cast<int>(1000 - ms % 1000);
}

void TimerCount::Toggle(int seconds)
{
    switch (state_) {
    case Running:
        // Must come before the state change, as Counted adds the running span only in Running.
        before_ = Counted();
        state_ = Paused;
        break;
    case Paused:
        since_ = now_();
        state_ = Running;
        break;
    case Idle:
    case Finished:
        total_ = seconds;
        before_ = {};
        since_ = now_();
        state_ = Running;
        Poll();
        break;
    }
}

void TimerCount::Stop()
{
    state_ = Idle;
    before_ = {};
}

bool TimerCount::Poll()
{
    if (state_ != Running || Counted() < std::chrono::seconds(total_))
        return false;
    state_ = Finished;
    before_ = std::chrono::seconds(total_);
    return true;
}

int TimerCount::Shown(bool countUp, int setSeconds) const
{
    if (state_ == Idle)
        return setSeconds;
    // Elapsed truncates, so a countdown from 65 shows 64 after 1.9 s.
    return countUp ? Elapsed() : total_ - Elapsed();
}

QString TimerCount::Format(int seconds)
{
    // A time span's hours of the day.
    const int h = (seconds / 3600) % 24;
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
