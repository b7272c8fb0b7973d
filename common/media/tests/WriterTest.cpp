#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "AudioFrame.h"
#include "MediaClips.h"
#include "WriteClip.h"
#include "Reader_Frame.h"
#include "VideoFrame.h"
#include "Writer_Frame.h"

// Writes seconds of a moving BGRA picture and a 16-bit tone through the
// converters and Writer_Frame, the way the recorder feeds it. `growing`:
// written as it is made; `beforeTrailer` runs while the file is still open.
int WriteClip(const std::string& path, int width, int height, double fps, int rate, double seconds, int* videoFrames,
              int* audioFrames, bool growing, const std::function<void()>& beforeTrailer)
{
    Writer_Frame w;
    int r = w.Open(path);
    if (r < 0)
        return r;
    if (growing)
        w.SetGrowing();
    if ((r = w.OpenEncoders(123, fps, width, height, 456, rate, AV_CH_LAYOUT_STEREO)) < 0)
        return r;
    if ((r = w.WriteHeader(nullptr)) < 0)
        return r;
    VideoFrame vf(width, height);
    AudioFrame af(AV_CH_LAYOUT_STEREO, rate);
    std::vector<uint8_t> picture(size_t(vf.InputFrame()->linesize[0]) * height);
    std::vector<int16_t> sound(1024 * 2);
    int nv = 0, na = 0;
    long sample = 0;
    while (true) {
        const bool video = w.NeedVideo();
        if (video) {
            if (nv >= int(fps * seconds))
                break;
            for (size_t i = 0; i < picture.size(); ++i)
                picture[i] = uint8_t(i + nv * 3);
            r = w.WriteFrame(vf.ConvertBuffer(picture.data()));
            ++nv;
        } else {
            for (int i = 0; i < 1024; ++i, ++sample)
                sound[2 * i] = sound[2 * i + 1] = int16_t(8000 * std::sin(2 * M_PI * 440 * sample / rate));
            r = w.WriteFrame(af.ConvertBuffer(reinterpret_cast<uint8_t*>(sound.data())));
            ++na;
        }
        if (r < 0)
            return r;
    }
    if (videoFrames)
        *videoFrames = nv;
    if (audioFrames)
        *audioFrames = na;
    if (beforeTrailer)
        beforeTrailer();
    return w.WriteTrailer();
}

namespace {

} // namespace

TEST(Writer_Frame, Mp4PlaysBackWithExpectedCodecsSizeDurationAndSound)
{
    const std::string path = clips::Dir() + "written.mp4";
    int nv = 0, na = 0;
    ASSERT_EQ(WriteClip(path, 320, 240, 25, 44100, 2.0, &nv, &na), 0);
    EXPECT_EQ(nv, 50);
    EXPECT_NEAR(na, 2.0 * 44100 / 1024, 2);
    EXPECT_EQ(clips::Probe(path, "stream=codec_name,width,height", "v"), "h264\n320\n240");
    EXPECT_EQ(clips::Probe(path, "stream=codec_name,sample_rate,channels", "a"), "aac\n44100\n2");
    EXPECT_EQ(clips::Probe(path, "stream=nb_frames", "v"), "50");
    EXPECT_NEAR(std::stod(clips::Probe(path, "stream=duration", "v")), 2.0, 0.05);
    EXPECT_NEAR(std::stod(clips::Probe(path, "stream=duration", "a")), 2.0, 0.1);
    // The encoders ran at the fixed rates whatever the caller asked.
    EXPECT_NEAR(std::stod(clips::Probe(path, "stream=bit_rate", "a")), 64000, 16000);

    // Every frame comes back from the reader, the sound is not silent.
    Reader_Frame rf;
    ASSERT_EQ(rf.Open(path), 0);
    int gotV = 0, gotA = 0;
    double peak = 0;
    AVFrame* f = nullptr;
    while (rf.ReadFrame(&f) == 1) {
        if (f->width > 0) {
            ++gotV;
        } else {
            ++gotA;
            const float* s = reinterpret_cast<const float*>(f->extended_data[0]);
            for (int i = 0; i < f->nb_samples; ++i)
                peak = std::max(peak, double(std::fabs(s[i])));
        }
    }
    EXPECT_EQ(gotV, 50);
    EXPECT_GE(gotA, na);
    EXPECT_NEAR(peak, 8000.0 / 32768, 0.05);
}

namespace {
std::mutex g_noteLock;
std::vector<std::string> g_notes;

// Collects what the libraries would print at the default level (info and
// more severe), whatever level the test program set.
void CollectNote(void* avcl, int level, const char* fmt, va_list args)
{
    if (level > AV_LOG_INFO)
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line(avcl, level, fmt, args, line, sizeof line, &prefix);
    std::lock_guard<std::mutex> lock(g_noteLock);
    g_notes.emplace_back(line);
}
} // namespace

// A job's encoders and container print nothing unless asked: no statistics
// or stream dump on every recording.
TEST(Writer_Frame, WritingPrintsNoNotesAtTheDefaultLevel)
{
    g_notes.clear();
    av_log_set_callback(CollectNote);
    const int r = WriteClip(clips::Dir() + "quiet.mp4", 160, 120, 25, 44100, 0.4, nullptr, nullptr);
    av_log_set_callback(av_log_default_callback);
    ASSERT_EQ(r, 0);
    std::lock_guard<std::mutex> lock(g_noteLock);
    std::string all;
    for (const std::string& n : g_notes)
        all += n;
    EXPECT_EQ(all, "");
}

TEST(Writer_Frame, OpenAndHeaderFailuresAreReported)
{
    {
        Writer_Frame w;
        EXPECT_LT(w.Open(clips::Dir() + "out.nosuchcontainer"), 0);
    }
    {
        // The container has no default picture codec.
        Writer_Frame w;
        EXPECT_LT(w.Open(clips::Dir() + "out.wav"), 0);
    }
    {
        Writer_Frame w;
        ASSERT_EQ(w.Open(clips::Dir() + "missing/dir/out.mp4"), 0);
        ASSERT_EQ(w.OpenEncoders(0, 25, 64, 48, 0, 44100, AV_CH_LAYOUT_STEREO), 0);
        EXPECT_LT(w.WriteHeader(nullptr), 0);
        EXPECT_FALSE(w.headerWritten);
        EXPECT_LT(w.WriteTrailer(), 0);
    }
    {
        Writer_Frame w;
        ASSERT_EQ(w.Open(clips::Dir() + "bad.mp4"), 0);
        EXPECT_LT(w.OpenEncoders(0, 0, 64, 48, 0, 44100, AV_CH_LAYOUT_STEREO), 0); // no frame rate
        EXPECT_LT(w.OpenEncoders(0, 25, 0, 48, 0, 44100, AV_CH_LAYOUT_STEREO), 0);
        EXPECT_LT(w.OpenEncoders(0, 25, 64, 48, 0, 0, AV_CH_LAYOUT_STEREO), 0);
    }
}

TEST(Writer_Frame, NeedVideoChoosesTheStreamThatIsBehind)
{
    Writer_Frame w;
    ASSERT_EQ(w.Open(clips::Dir() + "need.mp4"), 0);
    ASSERT_EQ(w.OpenEncoders(0, 25, 64, 48, 0, 44100, AV_CH_LAYOUT_STEREO), 0);
    EXPECT_TRUE(w.NeedVideo()); // equal times go to video
    VideoFrame vf(64, 48);
    AudioFrame af(AV_CH_LAYOUT_STEREO, 44100);
    std::vector<uint8_t> pic(size_t(vf.InputFrame()->linesize[0]) * 48, 0x80);
    std::vector<int16_t> snd(2048, 0);
    // Before the header: encoded (timestamps used up), packets dropped.
    ASSERT_EQ(w.WriteFrame(vf.ConvertBuffer(pic.data())), 0);
    ASSERT_EQ(w.WriteFrame(af.ConvertBuffer(reinterpret_cast<uint8_t*>(snd.data()))), 0);
    EXPECT_EQ(w.nextPts[0], 1);
    EXPECT_EQ(w.nextPts[1], 1024);
    // 40 ms of picture against 23.2 ms of sound: sound is fed next.
    EXPECT_FALSE(w.NeedVideo());
    ASSERT_EQ(w.WriteFrame(af.ConvertBuffer(reinterpret_cast<uint8_t*>(snd.data()))), 0);
    EXPECT_TRUE(w.NeedVideo()); // 40 ms against 46.4 ms
    EXPECT_EQ(w.WriteFrame(nullptr), 0);
}

TEST(Writer_Frame, TranscodeTakesTheInputsFormatFromStreamInfo)
{
    // Odd picture size, 22050 Hz mono in; the same out, at the fixed rates.
    Reader_Frame rf;
    ASSERT_EQ(rf.Open(clips::OddSizeClip()), 0);
    const std::string path = clips::Dir() + "transcoded.mp4";
    Writer_Frame w;
    ASSERT_EQ(w.Open(path), 0);
    ASSERT_EQ(w.SetEncoders(rf.info), 0);
    ASSERT_EQ(w.WriteHeader(nullptr), 0);
    AVFrame* f = nullptr;
    int v = 0;
    while (rf.ReadFrame(&f) == 1) {
        v += f->width > 0;
        ASSERT_EQ(w.WriteFrame(f), 0);
    }
    ASSERT_EQ(w.WriteTrailer(), 0);
    EXPECT_EQ(v, 25);
    EXPECT_EQ(clips::Probe(path, "stream=codec_name,width,height,r_frame_rate", "v"), "h264\n166\n94\n25/1");
    EXPECT_EQ(clips::Probe(path, "stream=codec_name,sample_rate,channels", "a"), "aac\n22050\n1");
    EXPECT_EQ(clips::CountOf(path, "v", true), 25);
    EXPECT_NEAR(std::stod(clips::Probe(path, "format=duration")), 1.0, 0.1);
}

TEST(Writer_Frame, AFrameTheEncoderCannotTakeIsAnError)
{
    Writer_Frame w;
    ASSERT_EQ(w.Open(clips::Dir() + "wrong.mp4"), 0);
    ASSERT_EQ(w.OpenEncoders(0, 25, 64, 48, 0, 44100, AV_CH_LAYOUT_STEREO), 0);
    ASSERT_EQ(w.WriteHeader(nullptr), 0);
    // More samples than the sound encoder's frame size.
    AudioFrame big(AV_SAMPLE_FMT_S16, AV_CH_LAYOUT_STEREO, 44100, 4096, AV_SAMPLE_FMT_FLTP, AV_CH_LAYOUT_STEREO, 44100,
                   4096);
    std::vector<int16_t> snd(8192, 0);
    EXPECT_LT(w.WriteFrame(big.ConvertBuffer(reinterpret_cast<uint8_t*>(snd.data()))), 0);
}
