/*
 * Checks the Encoder and Decoder wrappers against the real codec libraries. The encoder tests open
 * it with good and bad settings and read back the resulting context, while the decoder test feeds
 * it packets from a generated clip through Reader. The decoder test follows the order a caller has
 * to keep: decode each packet, receive until no frame is left, then drain with null.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CodeBase.h"
#include "MediaClips.h"
#include "Reader.h"

TEST(Encoder, VideoSettings)
{
    Encoder e;
    ASSERT_EQ(e.Open(AV_CODEC_ID_H264, 600000, 1280, 720, 25.0), 0);
    EXPECT_EQ(e.ctx->gop_size, 250);
    EXPECT_EQ(e.ctx->keyint_min, 20);
    // 1000/25000 s is the 1/25 s of one picture. The two numbers are compared separately, so an
    // equal but reduced 1/25 would fail.
    EXPECT_EQ(e.GetTimeBase().num, 1000);
    EXPECT_EQ(e.GetTimeBase().den, 25000);
    // A fifth of the bit rate the context had before the requested one was
    // set: libx264's own defaults give it none, so the encoder keeps its
    // default tolerance.
    const AVCodec* x264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    AVCodecContext* fresh = avcodec_alloc_context3(x264);
    EXPECT_EQ(e.ctx->bit_rate_tolerance, fresh->bit_rate / 5);
    avcodec_free_context(&fresh);
    EXPECT_EQ(e.ctx->bit_rate, 600000);
    EXPECT_EQ(e.GetPixFmt(), AV_PIX_FMT_YUV420P);
    EXPECT_TRUE(e.ctx->flags & AV_CODEC_FLAG_GLOBAL_HEADER);
    EXPECT_EQ(e.rate, 25);
    e.Close();
    e.Close(); // twice is harmless
    EXPECT_FALSE(e.IsOpen());
}

TEST(Encoder, AudioSettings)
{
    Encoder e;
    // For sound the same parameters carry other things: the channel layout stands where the width
    // was, the height is 0 and the rate is the sample rate.
    ASSERT_EQ(e.Open(AV_CODEC_ID_AAC, 64000, AV_CH_LAYOUT_STEREO, 0, 44100), 0);
    EXPECT_EQ(e.GetTimeBase().num, 1);
    EXPECT_EQ(e.GetTimeBase().den, 44100);
    EXPECT_EQ(e.ctx->ch_layout.nb_channels, 2);
    EXPECT_EQ(e.GetSampleFmt(), AV_SAMPLE_FMT_FLTP);
    EXPECT_EQ(e.GetFrameSize(), 1024);
}

TEST(Encoder, RefusedOpensAreReported)
{
    struct Case {
        const char* name;
        AVCodecID id;
        // A width for the picture cases, a channel layout for the sound cases.
        uint64_t widthOrLayout;
        int height;
        double rate;
    } cases[] = {
        {"no encoder", AV_CODEC_ID_NONE, 64, 48, 25},
        {"no frame rate", AV_CODEC_ID_H264, 64, 48, 0},
        {"frame rate beyond int", AV_CODEC_ID_H264, 64, 48, 1e12},
        {"frame rate not a number", AV_CODEC_ID_H264, 64, 48, NAN},
        {"height beyond any picture", AV_CODEC_ID_H264, 64, 1 << 20, 25},
        {"no width", AV_CODEC_ID_H264, 0, 48, 25},
        {"odd size for 4:2:0", AV_CODEC_ID_H264, 63, 47, 25},
        {"no sample rate", AV_CODEC_ID_AAC, AV_CH_LAYOUT_STEREO, 0, 0},
        {"no channels", AV_CODEC_ID_AAC, 0, 0, 44100},
        {"a rate the encoder lacks", AV_CODEC_ID_AAC, AV_CH_LAYOUT_STEREO, 0, 12345},
        {"sample rate beyond int", AV_CODEC_ID_AAC, AV_CH_LAYOUT_STEREO, 0, 1e12},
    };
    // Each refused open must leave the encoder closed with a negative error kept, and a later
    // Encode must answer CODE_END instead of touching a missing context.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Encoder e;
        EXPECT_LT(e.Open(c.id, 1000, c.widthOrLayout, c.height, c.rate), 0);
        EXPECT_FALSE(e.IsOpen());
        EXPECT_LT(e.LastError(), 0);
        AVPacket* p = av_packet_alloc();
        EXPECT_EQ(e.Encode(nullptr, p), CODE_END);
        av_packet_free(&p);
    }
}

TEST(Decoder, HeldFramesComeOutWhenDrained)
{
    Reader r;
    ASSERT_EQ(r.Open(clips::AvClip()), 0);
    Decoder d;
    ASSERT_EQ(d.Open(r.videoStream->codecpar, r.videoStream->time_base), 0);
    AVFrame* f = av_frame_alloc();
    AVPacket* p = nullptr;
    int frames = 0, needMore = 0;
    while (r.ReadPacket(&p) >= 0) {
        // Stream 0 of this clip is the picture; sound packets must not reach the video decoder.
        if (p->stream_index != 0)
            continue;
        int res = d.Decode(p, f);
        needMore += res == CODE_MORE;
        // One packet can release several pictures, so Receive is called until it stops giving
        // frames. Only the answers of Decode itself count towards needMore.
        while (res == CODE_FRAME) {
            ++frames;
            res = d.Receive(f);
        }
    }
    // The decoder holds pictures back (threads, reordering) ...
    EXPECT_GT(needMore, 0);
    // ... and gives every one of them when drained, then the end.
    int res;
    while ((res = d.Decode(nullptr, f)) == CODE_FRAME)
        ++frames;
    EXPECT_EQ(res, CODE_END);
    EXPECT_EQ(d.LastError(), 0);
    // 2 seconds at 25 pictures a second: frames given along the way and frames from draining add
    // up to 50, with none lost or repeated.
    EXPECT_EQ(frames, 50);
    // Draining again after the end must give the end again, not an old picture.
    EXPECT_EQ(d.Decode(nullptr, f), CODE_END);
    av_frame_free(&f);
}
