/*
 * Feeds the preview tests with generated media and measures what is played from it. Most clips
 * come from ffmpeg's synthetic sources, so picture brightness and tone level are known in advance.
 * Monitor counts loud frames on the sound output, while LoudFramesOf counts them in a file, with
 * the same rate, channel and threshold, so the two numbers can be compared. Open must succeed
 * before Loud, FirstLoud or Settled mean anything.
 */
#include "PreviewClips.h"

#include <QImage>

#include <fstream>

namespace pclips {

std::string Numbered()
{
    // Brightness names a picture only within 32 pictures (1.28 s): number 31 gives 248, number 32
    // is 0 again. Scene-cut detection is off because that drop could otherwise earn a key frame;
    // with 300 pictures, key frames then fall at 0 and 250 only, so most seeks must decode a long
    // way.
    return clips::Make(
        "numbered.mp4",
        {"-f",
         "lavfi",
         "-i",
         "color=black:size=64x48:rate=25:duration=12,format=yuv420p,geq=lum='mod(N*8\\,256)':cb=128:cr=128",
         "-f",
         "lavfi",
         "-i",
         "sine=frequency=1000:sample_rate=44100:duration=12",
         "-ac",
         "2",
         "-c:v",
         "libx264",
         "-g",
         "250",
         "-keyint_min",
         "250",
         "-sc_threshold",
         "0",
         "-bf",
         "2",
         "-crf",
         "10",
         "-pix_fmt",
         "yuv420p",
         "-c:a",
         "aac",
         "-shortest"});
}

std::string Tone()
{
    // The sine source runs at 1/8 of full scale; volume=4 lifts it to about 16384, and spreading
    // mono over two channels divides by the square root of 2, giving 11585. That is far above the
    // loudness threshold of 3000, yet samples near the zero crossings stay below it, so about five
    // sixths of the frames count as loud.
    return clips::Make("tone.mp4",
                       {"-f",       "lavfi",    "-i",       "testsrc2=size=64x48:rate=25:duration=1.5",
                        "-f",       "lavfi",    "-i",       "sine=frequency=1000:sample_rate=44100:duration=1.5",
                        "-af",      "volume=4", "-ac",      "2",
                        "-c:v",     "libx264",  "-pix_fmt", "yuv420p",
                        "-c:a",     "aac",      "-b:a",     "192k",
                        "-shortest"});
}

std::string LateTone()
{
    // The second volume filter mutes only while its enable expression holds; from 5 s on it passes
    // the tone through unchanged.
    return clips::Make("latetone.mp4", {"-f",       "lavfi",
                                        "-i",       "testsrc2=size=64x48:rate=25:duration=10",
                                        "-f",       "lavfi",
                                        "-i",       "sine=frequency=1000:sample_rate=44100:duration=10",
                                        "-af",      "volume=4,volume=0:enable='lt(t,5)'",
                                        "-ac",      "2",
                                        "-c:v",     "libx264",
                                        "-pix_fmt", "yuv420p",
                                        "-c:a",     "aac",
                                        "-b:a",     "192k",
                                        "-shortest"});
}

std::string Silent()
{
    return clips::Make("silent.mp4", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=2", "-c:v", "libx264",
                                      "-pix_fmt", "yuv420p"});
}

std::string ToneWav()
{
    // The odd 0.7 s shows that only whole seconds become columns: 12 s give 120.
    return clips::Make("tone.wav", {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=22050:duration=12.7", "-af",
                                    "volume=4", "-ac", "2", "-c:a", "pcm_s16le"});
}

std::string SoundOnly()
{
    return clips::Make("soundonly.mp4",
                       {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=2", "-c:a", "aac"});
}

std::string TextAsMp4()
{
    const std::string path = clips::Dir() + "/text.mp4";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path) << "this is not a video\n";
    return path;
}

int Brightness(const QImage& image)
{
    // -1 lies outside the grey range, so a missing picture cannot pass for a black one.
    if (image.isNull())
        return -1;
    return qGray(image.pixel(image.width() / 2, image.height() / 2));
}

} // namespace pclips

#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace pclips {

QApplication& App()
{
    return *test_support::App<QApplication>();
}

int Collector::Count(UINT msg, WPARAM wp) const
{
    int n = 0;
    // lp is ignored: messages that differ only there are counted together.
    for (const Msg& m : got)
        n += m.msg == msg && m.wp == wp ? 1 : 0;
    return n;
}

bool Monitor::Open()
{
    std::string error;
    const bool ok = capture_.Open(
        plat::PulseCapture::Device::SystemSound, 44100, 2,
        [this](const void* data, std::size_t bytes, std::chrono::steady_clock::time_point start) {
            const auto* s = static_cast<const int16_t*>(data);
            long loud = 0;
            // i counts 16-bit samples and moves one stereo frame at a time; the i + 1 test drops
            // an incomplete last frame.
            for (std::size_t i = 0; i + 1 < bytes / 2; i += 2) {
                const bool l = std::abs(s[i]) > 3000;
                // Zero in firstLoud_ means none heard yet, so only the first loud frame after a
                // Reset is stamped. Its time is the block's start plus its offset: i = 8820 is
                // frame 4410, 100 ms in.
                if (l && loud == 0 && firstLoud_.load() == 0) {
                    const auto at = start + std::chrono::microseconds(static_cast<long long>(i / 2) * 1000000 / 44100);
                    firstLoud_.store(at.time_since_epoch().count());
                }
                loud += l ? 1 : 0;
            }
            // Added after firstLoud_ is stored, so a count above zero comes with its time already
            // set. frames_ also grows on silence, which is what Open waits for.
            loud_ += loud;
            frames_ += static_cast<long>(bytes / 4);
        },
        &error);
    if (!ok) {
        std::fprintf(stderr, "monitor: %s\n", error.c_str());
        return false;
    }
    // The monitor starts late while the sink is idle: wait for its first data.
    return test_support::WaitUntil([this] { return frames_.load() > 0; }, 5000);
}

void Monitor::Reset()
{
    // frames_ is kept, since it only tells that the capture delivers data.
    firstLoud_.store(0);
    loud_.store(0);
}

long Monitor::Settled()
{
    long last = -1;
    for (int i = 0; i < 50; ++i) {
        test_support::ServeFor(100);
        const long now = Loud();
        // Two equal readings 100 ms apart end the wait, but not at zero, or the silence before the
        // tone would pass for its end. With no sound at all the loop runs its full 5 s or so and 0
        // is returned.
        if (now == last && now > 0)
            return now;
        last = now;
    }
    return Loud();
}

long LoudFramesOf(const std::string& path)
{
    const std::string raw = clips::Dir() + "/loud.raw";
    // Rate, channels and the 3000 below must stay equal to those in Monitor::Open, or the counts
    // no longer compare. -1 reports a failure, as 0 is a valid count for a quiet file.
    if (!clips::Ffmpeg({"-i", path, "-vn", "-f", "s16le", "-ac", "2", "-ar", "44100", raw}))
        return -1;
    FILE* f = std::fopen(raw.c_str(), "rb");
    if (!f)
        return -1;
    long loud = 0;
    int16_t s[2];
    while (std::fread(s, sizeof(s), 1, f) == 1)
        loud += std::abs(s[0]) > 3000 ? 1 : 0;
    std::fclose(f);
    return loud;
}

} // namespace pclips
