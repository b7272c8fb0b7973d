/*
 * Pictures enter at the back with their times and leave from the front, chosen for a frame or
 * handed to the recycler when there is one. The chosen picture moves to last_, which keeps
 * ownership, so the pointer given out stays good until a later call replaces or clears it.
 */
#include "PictureQueue.h"

void PictureQueue::Push(double time, FramePtr frame)
{
    if (!frame)
        return;
    while (queue_.size() >= kMaxWaiting) {
        if (recycler_)
            recycler_->Recycle(std::move(queue_.front().second));
        queue_.pop_front();
    }
    queue_.emplace_back(time, std::move(frame));
}

AVFrame* PictureQueue::For(double due, double period, double now, bool finishing)
{
    // With due 1.0 and period 0.04, a picture timed up to 1.02 is taken and the frame is overdue
    // after 1.06.
    const bool overdue = finishing || now > due + 1.5 * period;
    FramePtr pick;
    while (!queue_.empty() && queue_.front().first <= due + period / 2) {
        if (recycler_)
            recycler_->Recycle(std::move(pick));
        pick = std::move(queue_.front().second);
        queue_.pop_front();
    }
    // Nothing shown yet: the first picture serves whatever its time.
    if (!pick && !last_ && !queue_.empty() && overdue) {
        pick = std::move(queue_.front().second);
        queue_.pop_front();
    }
    if (pick) {
        if (recycler_)
            recycler_->Recycle(std::move(last_));
        last_ = std::move(pick);
        return last_.get();
    }
    return overdue ? last_.get() : nullptr; // the last picture again, or wait
}

void PictureQueue::Clear()
{
    queue_.clear();
    last_.reset();
}
