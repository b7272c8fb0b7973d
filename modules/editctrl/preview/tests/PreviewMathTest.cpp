/*
 * Pins the preview's arithmetic with worked cases, without a window, a player or a media file.
 * Positions and durations are in milliseconds, and the expected values fix the rounding and the
 * limits as well as the ordinary results. The table loops use EXPECT, so a failing row does not
 * hide the later ones, and they mostly print the row's input to identify it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "PreviewMath.h"

using namespace preview;

TEST(PreviewMath, AspectFitCentresTheVideo)
{
    // The tighter side sets the scale and the rest is split evenly, rounding down: 400 wide gives
    // 400 * 720 / 1280 = 225 high, and the top is 5 + 175 / 2 = 92. Without a video size the whole
    // area is returned.
    struct Case {
        QRect area;
        int w, h;
        QRect fit;
    } cases[] = {
        {QRect(5, 5, 400, 400), 1280, 720, QRect(5, 92, 400, 225)},   // taller area: bands above and below
        {QRect(5, 5, 1000, 300), 1280, 720, QRect(238, 5, 533, 300)}, // wider area: bands left and right
        {QRect(0, 0, 160, 90), 1280, 720, QRect(0, 0, 160, 90)},      // exact
        {QRect(0, 0, 100, 50), 0, 0, QRect(0, 0, 100, 50)},           // unknown size
    };
    for (const Case& c : cases)
        EXPECT_EQ(AspectFit(c.area, c.w, c.h), c.fit) << c.w << "x" << c.h;
}

TEST(PreviewMath, SkipPlayJumpsOverMarkedRegions)
{
    // The list holds start and end pairs of the stretches to keep, so 2000 to 4000 is a gap and
    // 3000 jumps to 4000. Landing on 4000 must give no target, or the jump would repeat itself.
    // INT_MAX leaves the last stretch open.
    const std::vector<int> keep = {0, 2000, 4000, 6000, 8000, INT_MAX};
    const std::vector<int> fromZero = {3000, INT_MAX}; // region [0, 3000] removed
    struct Case {
        const std::vector<int>* m;
        int p, target;
    } cases[] = {
        {&keep, 3000, 4000},      {&keep, 1000, kNoTarget}, {&keep, 7000, 8000},     {&keep, 9000, kNoTarget},
        {&keep, 4000, kNoTarget}, {&fromZero, 0, 3000},     {&fromZero, 1000, 3000}, {&fromZero, 3500, kNoTarget},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkipTarget(*c.m, c.p), c.target) << c.p;
    EXPECT_EQ(SkipTarget({}, 10), kNoTarget);
}

TEST(PreviewMath, RangeEndsOneSoundFrameEarly)
{
    // With sound frames of 23 ms, 3980 + 23 passes 4000 and ends the range, while 3970 + 23 = 3993
    // does not. A lone mark has no end to reach.
    const std::vector<int> m = {2000, 4000};
    EXPECT_TRUE(RangeEnded(m, 3980, 23));
    EXPECT_FALSE(RangeEnded(m, 3970, 23));
    EXPECT_FALSE(RangeEnded({2000}, 5000, 23));
}

TEST(PreviewMath, StepTargets)
{
    // Back aims at position - 2 * frame + 1 and forward at position + frame - 1. With pictures
    // every 40 ms, the first one at or after 921 is 960, and after 1039 it is 1040. A forward
    // target equal to the duration is still allowed; 4001 is not.
    EXPECT_EQ(StepBackTarget(0, 40), kNoTarget); // -79 is below -40
    EXPECT_EQ(StepBackTarget(40, 40), -39);
    EXPECT_EQ(StepBackTarget(1000, 40), 921);
    EXPECT_EQ(StepForwardTarget(1000, 40, 4000), 1039);
    EXPECT_EQ(StepForwardTarget(3961, 40, 4000), 4000);
    EXPECT_EQ(StepForwardTarget(3962, 40, 4000), kNoTarget);
}

TEST(PreviewMath, FrameAndSoundFrameDurations)
{
    // Duration over count comes first, then the rate, then 40 ms. Seven pictures in 4000 ms would
    // mean 571 ms each, so that count is passed over for the rate. Fractions are cut: 1000 /
    // 23.976 = 41.7 gives 41.
    struct Case {
        double duration;
        int count;
        double fps;
        int f;
    } cases[] = {
        {4000, 100, 25, 40}, {4000, 0, 25, 40},     {4000, 0, 0, 40},       {4000, 7, 25, 40},
        {3000, 90, 30, 33},  {1001, 30, 29.97, 33}, {60000, 0, 23.976, 41},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameDurationMs(c.duration, c.count, c.fps), c.f) << c.duration << " " << c.count;
    EXPECT_EQ(SoundFrameMs(1, 44100, 1024), 23);
    EXPECT_EQ(SoundFrameMs(1, 22050, 1024), 46);
    EXPECT_EQ(SoundFrameMs(1, 48000, 1024), 21);
    // A rate of zero must give 0, not a division by zero.
    EXPECT_EQ(SoundFrameMs(0, 0, 1024), 0);
}

TEST(PreviewMath, PictureThreadsFromTheMeasuredTime)
{
    // The rows fit one thread per started half frame time, four at most: 45 ms against 20 makes 3,
    // and exactly 20 still makes 1.
    struct Case {
        double pictureMs;
        int frameMs;
        int threads;
    } cases[] = {
        {2.7, 40, 1}, {20, 40, 1}, {20.5, 40, 2}, {45, 40, 3}, {200, 40, 4}, // 25 fps
        {9, 16, 2},   {8, 16, 1},                                            // 60 fps
        {15, 0, 1},   {25, 0, 2},                                            // unknown rate: 40 ms
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureThreads(c.pictureMs, c.frameMs), c.threads) << c.pictureMs << " ms of " << c.frameMs;
}

TEST(PreviewMath, TimeTextsAndColumns)
{
    struct Case {
        int s;
        const char* text;
    } texts[] = {{0, "0:00"},    {9, "0:09"},     {59, "0:59"},      {60, "1:00"},
                 {610, "10:10"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}};
    for (const Case& c : texts)
        EXPECT_EQ(FormatSeconds(c.s).toStdString(), c.text);
    // 560070 frames hold 12 whole seconds, at ten columns each.
    EXPECT_EQ(ColumnCount(44100 * 127 / 10, 44100), 120); // 12.7 s
    EXPECT_EQ(ColumnCount(22050 / 2, 22050), 0);          // 0.5 s
    EXPECT_EQ(ColumnCount(100, 0), 0);
    EXPECT_EQ(FramesPerColumn(44100, 2), 4410);
    EXPECT_EQ(FramesPerColumn(22050, 1), 2205);
    // A tenth of 11025 is 1102.5, cut to whole frames.
    EXPECT_EQ(FramesPerColumn(11025, 1), 1102);
}

TEST(PreviewMath, SubtitleSitsBottomCentreAndScales)
{
    // Picture 640x360 in a 1280x720 window.
    EXPECT_EQ(SubtitleOrigin(100, 20, QSize(640, 360), 0, 0, QSize(1280, 720)), QPoint(540, 680));
    // Offsets are in picture pixels, added to the centred origin (270, 340) before scaling.
    EXPECT_EQ(SubtitleOrigin(100, 20, QSize(640, 360), 10, -30, QSize(640, 360)), QPoint(280, 310));
    // Wider than the picture: a negative x, halved toward zero (-5 gives -2).
    EXPECT_EQ(SubtitleOrigin(645, 20, QSize(640, 360), 0, 0, QSize(640, 360)), QPoint(-2, 340));
    // Centring gives (640 - 700) / 2 = -30, and the half-size window makes it -15.
    EXPECT_EQ(SubtitleOrigin(700, 20, QSize(640, 360), 0, 0, QSize(320, 180)), QPoint(-15, 170));
}
