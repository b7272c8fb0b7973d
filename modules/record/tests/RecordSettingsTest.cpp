#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "RecordSettings.h"
#include "VideoPick.h"

namespace {
void ResetRegions()
{
    auto& s = RecordSettings::Get();
    s.zoomActive = false;
    s.zoomFrames = 30;
}
} // namespace

// One test walks the module-wide settings through a sequence of calls.
TEST(RecordSettings, SetRectZoomRecoverAndShownRect)
{
    auto& s = RecordSettings::Get();
    ResetRegions();
    s.SetScreenSize(1920, 1080);
    EXPECT_EQ(s.ShownRect(), (RECT{0, 0, 1920, 1080}));
    s.Recover(); // no region before a zoom yet: nothing happens
    EXPECT_FALSE(s.zoomActive.load());

    s.SetRect(RECT{0, 0, 1283, 723}, false);
    EXPECT_EQ(s.CurrentRect(), (RECT{0, 0, 1280, 720})); // always the checked size
    EXPECT_EQ(s.PreviousRect(), (RECT{0, 0, 1280, 720}));

    // Zoom to a region of the same size as the shown one: moves at once.
    s.SetRect(RECT{0, 0, 1280, 720}, false);
    s.SetRect(RECT{100, 100, 1380, 820}, true);
    EXPECT_FALSE(s.zoomActive.load());
    EXPECT_EQ(s.CurrentRect(), (RECT{100, 100, 1380, 820}));

    // A different size starts a transition from the current region.
    s.SetRect(RECT{320, 180, 960, 540}, true);
    EXPECT_TRUE(s.zoomActive.load());
    EXPECT_EQ(s.PreviousRect(), (RECT{100, 100, 1380, 820}));
    s.SetGrabRect(RECT{200, 140, 1200, 700});
    EXPECT_EQ(s.ShownRect(), (RECT{200, 140, 1200, 700}));
    s.zoomActive = false;
    EXPECT_EQ(s.ShownRect(), (RECT{320, 180, 960, 540}));

    s.Recover();
    EXPECT_TRUE(s.zoomActive.load());
    EXPECT_EQ(s.CurrentRect(), (RECT{100, 100, 1380, 820}));
    ResetRegions();
}

TEST(VideoPickZoom, TwoThreadsShareTheStepsOfOneTransition)
{
    auto& s = RecordSettings::Get();
    ResetRegions();
    s.SetRect(RECT{0, 0, 1280, 720}, false);
    s.SetRect(RECT{320, 180, 960, 540}, true); // from (0,0,1280,720), 30 frames
    ASSERT_TRUE(s.zoomActive.load());
    ASSERT_EQ(s.PreviousRect(), (RECT{0, 0, 1280, 720}));

    VideoPick::Zoom zoom;
    std::mutex m;
    std::vector<RECT> seen;
    auto grab = [&] {
        bool following = false;
        for (int i = 0; i < 40; ++i) {
            const RECT r = zoom.Next(&following);
            std::lock_guard<std::mutex> lk(m);
            seen.push_back(r);
        }
    };
    std::thread a(grab), b(grab);
    a.join();
    b.join();
    // 29 pictures of the transition (steps 2..30), then the target: every
    // step once, none past the target, and the transition has ended.
    int transition = 0;
    for (const RECT& r : seen)
        if (!(r == RECT{320, 180, 960, 540}))
            ++transition;
    EXPECT_EQ(transition, 28); // steps 2..29; step 30 is the target itself
    EXPECT_FALSE(s.zoomActive.load());
    for (const RECT& r : seen) {
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.left, 320);
        EXPECT_LE(r.right, 1280);
        EXPECT_GE(r.right, 960);
    }

    // Fewer than two zoom frames: the region changes at once.
    s.zoomFrames = 1;
    s.SetRect(RECT{0, 0, 1280, 720}, true);
    bool following = false;
    EXPECT_EQ(zoom.Next(&following), (RECT{0, 0, 1280, 720}));
    EXPECT_FALSE(s.zoomActive.load());
    ResetRegions();
}
