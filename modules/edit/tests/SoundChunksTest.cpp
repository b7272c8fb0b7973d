// A long sound track encoded in pieces on several threads decodes as one:
// packets in order on one time line, and no fault where the pieces meet.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include "CodeBase.h"
#include "SoundChunks.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

double Tone(long long i)
{
    return 0.5 * std::sin(2 * kPi * 440.0 * static_cast<double>(i) / kRate);
}

// Encodes `frames` frames of the tone (the last one `last` samples long) in
// pieces; the packets, in the order they came out.
std::vector<AVPacket*> EncodeTone(int frames, int last, AVCodecParameters* par)
{
    Encoder probe;
    EXPECT_EQ(probe.Open(AV_CODEC_ID_AAC, 64000, AV_CH_LAYOUT_STEREO, 0, kRate), 0);
    avcodec_parameters_from_context(par, probe.ctx);
    std::vector<AVPacket*> packets;
    SoundChunks chunks(AV_CODEC_ID_AAC, 64000, AV_CH_LAYOUT_STEREO, kRate, [&](AVPacket* p) {
        packets.push_back(av_packet_clone(p));
        av_packet_unref(p);
        return true;
    });
    AVFrame* f = av_frame_alloc();
    long long at = 0;
    for (int k = 0; k < frames; ++k) {
        f->format = probe.ctx->sample_fmt;
        f->sample_rate = kRate;
        f->nb_samples = k + 1 == frames ? last : probe.ctx->frame_size;
        av_channel_layout_copy(&f->ch_layout, &probe.ctx->ch_layout);
        EXPECT_EQ(av_frame_get_buffer(f, 0), 0);
        for (int c = 0; c < 2; ++c) {
            auto* s = reinterpret_cast<float*>(f->extended_data[c]);
            for (int i = 0; i < f->nb_samples; ++i)
                s[i] = static_cast<float>(Tone(at + i));
        }
        at += f->nb_samples;
        EXPECT_TRUE(chunks.Add(f));
        av_frame_unref(f);
    }
    av_frame_free(&f);
    EXPECT_TRUE(chunks.Finish());
    return packets;
}

} // namespace

TEST(SoundChunksTest, PiecesJoinWithoutAFault)
{
    struct Case {
        const char* name;
        int frames;
        int last;
    } cases[] = {
        {"shorter than one piece", 100, 1024},
        {"three pieces and a short last frame", 2 * SoundChunks::kPieceFrames + 90, 300},
        {"ends just after a piece", SoundChunks::kPieceFrames + SoundChunks::kTail, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AVCodecParameters* par = avcodec_parameters_alloc();
        std::vector<AVPacket*> packets = EncodeTone(c.frames, c.last, par);
        // One packet per frame and the encoder's priming one, one after another.
        ASSERT_GE(packets.size(), static_cast<std::size_t>(c.frames + 1));
        for (std::size_t k = 0; k < packets.size(); ++k)
            EXPECT_EQ(packets[k]->pts, (static_cast<long long>(k) - 1) * 1024) << "packet " << k;

        Decoder dec;
        ASSERT_EQ(dec.Open(par, AVRational{1, kRate}), 0);
        std::vector<float> got;
        AVFrame* f = av_frame_alloc();
        for (std::size_t k = 0; k <= packets.size(); ++k) {
            int r = dec.Decode(k < packets.size() ? packets[k] : nullptr, f);
            while (r == CODE_FRAME) {
                const auto* s = reinterpret_cast<const float*>(f->extended_data[0]);
                got.insert(got.end(), s, s + f->nb_samples);
                av_frame_unref(f);
                r = dec.Receive(f);
            }
        }
        av_frame_free(&f);
        // Block by block against the tone (the priming frame left out, and
        // the few the encoder takes to settle, as one encoder does): no
        // block, at a piece's edge or anywhere else, far from it.
        const long long total = static_cast<long long>(c.frames - 1) * 1024 + c.last;
        ASSERT_GE(static_cast<long long>(got.size()), total + 1024);
        double worst = 1e9;
        long long worstAt = -1;
        for (long long b = 4 * 1024; b + 1024 <= total; b += 1024) {
            double signal = 0;
            double noise = 0;
            for (long long i = b; i < b + 1024; ++i) {
                const double want = Tone(i);
                const double d = got[static_cast<std::size_t>(i + 1024)] - want;
                signal += want * want;
                noise += d * d;
            }
            const double snr = 10 * std::log10(signal / std::max(noise, 1e-12));
            if (snr < worst) {
                worst = snr;
                worstAt = b / 1024;
            }
        }
        EXPECT_GE(worst, 25.0) << "frame " << worstAt;
        for (AVPacket*& p : packets)
            av_packet_free(&p);
        avcodec_parameters_free(&par);
    }
}
