/*
 * Converts steady_clock times to seconds on the line by subtracting the start and the summed
 * pauses, all under one mutex. A pause enters the sum only at Resume; until then ToLine holds
 * later times at the moment of the pause.
 */
#include "RecordClock.h"

void RecordClock::Start(TimePoint at)
{
    std::lock_guard<std::mutex> lk(mutex_);
    start_ = at;
    pausedTotal_ = {};
    paused_ = false;
    started_.store(true);
}

void RecordClock::Reset()
{
    std::lock_guard<std::mutex> lk(mutex_);
    started_.store(false);
    pausedTotal_ = {};
    paused_ = false;
}

void RecordClock::Pause(TimePoint at)
{
    std::lock_guard<std::mutex> lk(mutex_);
    // A second Pause keeps the first moment, so the whole span counts.
    if (paused_)
        return;
    paused_ = true;
    pausedAt_ = at;
}

void RecordClock::Resume(TimePoint at)
{
    std::lock_guard<std::mutex> lk(mutex_);
    if (!paused_)
        return;
    paused_ = false;
    pausedTotal_ += at - pausedAt_;
}

bool RecordClock::Paused() const
{
    std::lock_guard<std::mutex> lk(mutex_);
    return paused_;
}

double RecordClock::ToLine(TimePoint t) const
{
    std::lock_guard<std::mutex> lk(mutex_);
    if (!started_.load())
        return -1.0;
    if (paused_ && t > pausedAt_)
        t = pausedAt_;
    // Started at 10 s and paused from 14 to 17 s, a time of 20 s gives 20 - 10 - 3 = 7.
    return std::chrono::duration<double>(t - start_ - pausedTotal_).count();
}

RecordClock::TimePoint RecordClock::FromLine(double seconds) const
{
    std::lock_guard<std::mutex> lk(mutex_);
    return start_ + pausedTotal_ +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}
