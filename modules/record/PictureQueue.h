#pragma once
#include <deque>
#include <utility>

#include "PictureConverter.h"

// The converted pictures waiting for the encoder, each with the time it was
// grabbed, and the choice of the picture for the next video frame: the
// newest one grabbed no later than half a frame after the frame's time.
// When the grabber falls behind, the last picture is shown again once the
// frame is overdue, so the video keeps its times and stays with the sound.
class PictureQueue {
public:
    explicit PictureQueue(PictureConverter* recycler) : recycler_(recycler) {}

    // At most kMaxWaiting pictures wait; the oldest gives way.
    static constexpr std::size_t kMaxWaiting = 4;
    void Push(double time, FramePtr frame);
    // The picture for the frame due at `due` (seconds on the time line), or
    // null when it is better to wait. `finishing`: nothing more will come.
    AVFrame* For(double due, double period, double now, bool finishing);
    void Clear();
    std::size_t Waiting() const { return queue_.size(); }

private:
    PictureConverter* recycler_;
    std::deque<std::pair<double, FramePtr>> queue_;
    FramePtr last_;
};
