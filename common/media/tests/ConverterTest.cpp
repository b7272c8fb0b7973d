/*
 * Checks that VideoFrame and AudioFrame convert raw buffers and decoded frames to the expected
 * format, size and values. Inputs are flat colours and simple ramps, so the right output can be
 * worked out by hand. Frames that are null or do not fit the converter must give null. The
 * resampling test also relies on an order: convert all blocks first, then flush until nothing is
 * left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "AudioFrame.h"
#include "MediaClips.h"
#include "Reader_Frame.h"
#include "VideoFrame.h"

TEST(VideoFrame, NullGivesNullAndLeavesTheOutput)
{
    VideoFrame vf(64, 48);
    ASSERT_TRUE(vf.IsValid());
    uint8_t* before = vf.OutputFrame()->data[0];
    // A marker in the output picture: if a null input still ran a conversion, the 77 would be
    // overwritten.
    before[0] = 77;
    EXPECT_EQ(vf.Convert(nullptr), nullptr);
    EXPECT_EQ(vf.ConvertBuffer(nullptr), nullptr);
    EXPECT_EQ(vf.OutputFrame()->data[0][0], 77);

    AudioFrame af(AV_CH_LAYOUT_STEREO, 44100);
    ASSERT_TRUE(af.IsValid());
    EXPECT_EQ(af.Convert(nullptr), nullptr);
}

TEST(VideoFrame, BgraToYuvSizesLineSizesAndColours)
{
    struct Case {
        int width, height, align;
        bool packed;
    } cases[] = {
        {640, 360, 1, true},
        {640, 360, 32, false},
        {161, 121, 1, true}, // odd sizes
        {166, 94, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " align " << c.align);
        VideoFrame vf(AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV420P, c.width, c.height, c.align);
        ASSERT_TRUE(vf.IsValid());
        // The source buffer must use the converter's own line size, which alignment can make
        // longer than width * 4.
        const int pitch = vf.InputFrame()->linesize[0];
        std::vector<uint8_t> white(size_t(pitch) * c.height, 0xFF);
        AVFrame* out = vf.ConvertBuffer(white.data());
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->width, c.width);
        EXPECT_EQ(out->height, c.height);
        EXPECT_EQ(out->format, AV_PIX_FMT_YUV420P);
        // With align 1 a line of Y is exactly the width, even for 161. With align 32 it is rounded
        // up, so 166 needs at least 192.
        if (c.packed)
            EXPECT_EQ(out->linesize[0], c.width);
        else
            EXPECT_EQ(out->linesize[0] % 32, 0);
        // White in limited range: Y 235, U and V 128.
        EXPECT_NEAR(out->data[0][0], 235, 1);
        // The last pixel of the last line, for 640x360 packed at 359 * 640 + 639 = 230399. It
        // shows that the conversion reaches the far corner, also for odd sizes.
        EXPECT_NEAR(out->data[0][(c.height - 1) * out->linesize[0] + c.width - 1], 235, 1);
        EXPECT_NEAR(out->data[1][0], 128, 1);
        // The converter's own input buffer is still its own after the call.
        EXPECT_NE(vf.InputFrame()->data[0], white.data());
    }
    // The engine's default form: BGRA to packed YUV 4:2:0.
    VideoFrame engine(640, 360);
    std::vector<uint8_t> black(size_t(engine.InputFrame()->linesize[0]) * 360, 0);
    AVFrame* out = engine.ConvertBuffer(black.data());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->linesize[0], 640);
    EXPECT_NEAR(out->data[0][0], 16, 1);
}

TEST(VideoFrame, DecodedPicturesToBgr)
{
    Reader_Frame rf;
    ASSERT_EQ(rf.Open(clips::OddSizeClip()), 0);
    VideoFrame vf(rf.info.width, rf.info.height, AVPixelFormat(rf.info.pixFmt));
    AVFrame* f = nullptr;
    // Sound frames have no width, so this reads on until the first picture.
    while (rf.ReadFrame(&f) == 1 && f->width <= 0) {
    }
    ASSERT_NE(f, nullptr);
    AVFrame* out = vf.Convert(f);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->format, AV_PIX_FMT_BGR24);
    // BGR24 takes three bytes a pixel, and 166 * 3 = 498 shows that the lines are not padded.
    EXPECT_EQ(out->linesize[0], 166 * 3);
    // A frame of another size is refused rather than read past its end.
    VideoFrame other(64, 48, AVPixelFormat(rf.info.pixFmt));
    EXPECT_EQ(other.Convert(f), nullptr);
}

TEST(AudioFrame, StereoShortsToPlanarFloats)
{
    AudioFrame af(AV_CH_LAYOUT_STEREO, 44100);
    ASSERT_TRUE(af.IsValid());
    std::vector<int16_t> s(2048);
    for (int i = 0; i < 1024; ++i) {
        // Left rises and right falls by the same steps, so swapped or mixed channels would show.
        // The largest value, 1023 * 16 = 16368, still fits 16 bits.
        s[2 * i] = int16_t(i * 16);
        s[2 * i + 1] = int16_t(-i * 16);
    }
    AVFrame* out = af.ConvertBuffer(reinterpret_cast<uint8_t*>(s.data()));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->format, AV_SAMPLE_FMT_FLTP);
    EXPECT_EQ(out->nb_samples, 1024);
    EXPECT_EQ(out->ch_layout.nb_channels, 2);
    const float* l = reinterpret_cast<const float*>(out->data[0]);
    const float* r = reinterpret_cast<const float*>(out->data[1]);
    // Full scale is 32768, so sample 100 with the value 1600 becomes about 0.0488.
    EXPECT_FLOAT_EQ(l[100], 1600 / 32768.0f);
    EXPECT_FLOAT_EQ(r[100], -1600 / 32768.0f);
    EXPECT_FLOAT_EQ(l[1023], 1023 * 16 / 32768.0f);
}

TEST(AudioFrame, ResampledCountIsWhatWasProducedAndFlushGivesTheRest)
{
    // 48000 Hz to 22050 Hz: each output frame carries what the resampler
    // produced, and the total matches the rate ratio once flushed.
    AudioFrame af(AV_SAMPLE_FMT_S16, AV_CH_LAYOUT_STEREO, 48000, 1024, AV_SAMPLE_FMT_S16, AV_CH_LAYOUT_STEREO, 22050,
                  1024);
    ASSERT_TRUE(af.IsValid());
    std::vector<int16_t> s(2048, 1000);
    long total = 0;
    for (int i = 0; i < 100; ++i) {
        AVFrame* out = af.ConvertBuffer(reinterpret_cast<uint8_t*>(s.data()));
        ASSERT_NE(out, nullptr);
        EXPECT_LE(out->nb_samples, 1024);
        // 1024 * 22050 / 48000 is 470 in whole numbers. The margin of 20 leaves room for samples
        // the resampler holds back from one call to the next.
        EXPECT_NEAR(out->nb_samples, 1024 * 22050 / 48000, 20);
        total += out->nb_samples;
    }
    while (AVFrame* out = af.Flush())
        total += out->nb_samples;
    // The exact total is 47040. The product before the division is 2257920000, more than a 32-bit
    // int can hold, hence the 100L.
    EXPECT_NEAR(total, 100L * 1024 * 22050 / 48000, 2);
    EXPECT_EQ(af.Flush(), nullptr);

    // Decoded sound of any format to 16-bit interleaved, the preview's form.
    AudioFrame preview(AV_CH_LAYOUT_MONO, AV_SAMPLE_FMT_FLTP, 22050, 1024, AV_CH_LAYOUT_STEREO, 22050, 1024);
    ASSERT_TRUE(preview.IsValid());
    EXPECT_EQ(preview.OutputFrame()->format, AV_SAMPLE_FMT_S16);
    // A frame of another format is refused.
    AudioFrame wrong(AV_CH_LAYOUT_STEREO, 44100);
    // The refused frame holds stereo 16-bit samples, while this converter was set up for mono
    // planar floats.
    EXPECT_EQ(preview.Convert(wrong.InputFrame()), nullptr);
}
