#include <gtest/gtest.h>

#include <cstdint>

#include "PictureQueue.h"

namespace {
// A frame told apart by its number.
FramePtr Tagged(std::intptr_t n)
{
    FramePtr f(av_frame_alloc());
    f->opaque = reinterpret_cast<void*>(n);
    return f;
}
std::intptr_t Tag(AVFrame* f)
{
    return f ? reinterpret_cast<std::intptr_t>(f->opaque) : -1;
}
} // namespace

// Frames at 25 per second (0.04 s). Each row: pictures that arrived, then the
// frame asked for at `now`, and which picture it gets (-1: wait).
TEST(PictureQueue, ChoosesByTimeRepeatsWhenTheGrabberIsLate)
{
    struct Step {
        std::vector<std::pair<double, int>> arrive;
        int frame;
        double now;
        int want;
    } steps[] = {
        {{}, 0, 0.01, -1},                      // nothing yet: wait
        {{{0.001, 1}}, 0, 0.01, 1},             // grabbed on time
        {{{0.041, 2}, {0.079, 3}}, 1, 0.05, 2}, // the one due now, not the next
        {{}, 2, 0.085, 3},
        {{}, 3, 0.10, -1},                                // the grabber is a little late: wait
        {{}, 3, 0.19, 3},                                 // ... too late: the last picture again
        {{{0.21, 4}}, 4, 0.21, -1},                       // overdue frame 4 (0.16) but 4 is ahead of it
        {{}, 4, 0.23, 3},                                 // frame 4 is 0.16: picture 4 is for later
        {{}, 5, 0.23, 4},                                 // frame 5 (0.20) takes it
        {{{0.24, 5}, {0.245, 6}, {0.25, 7}}, 6, 0.26, 7}, // several for one frame: the newest
    };
    PictureQueue q(nullptr);
    for (const auto& s : steps) {
        for (auto [t, n] : s.arrive)
            q.Push(t, Tagged(n));
        EXPECT_EQ(Tag(q.For(s.frame * 0.04, 0.04, s.now, false)), s.want) << "frame " << s.frame << " at " << s.now;
    }
}

TEST(PictureQueue, FinishingNeverWaitsOnceThereIsAPicture)
{
    PictureQueue q(nullptr);
    EXPECT_EQ(q.For(0.0, 0.04, 0.0, true), nullptr); // no picture at all
    q.Push(0.5, Tagged(9));
    EXPECT_EQ(Tag(q.For(0.0, 0.04, 0.0, true)), 9); // the first one serves from the start
    EXPECT_EQ(Tag(q.For(0.04, 0.04, 0.0, true)), 9);
}
