/*
 * Runs the engine's three sound jobs (noise lowering, dubbing, background music) on short
 * generated clips and judges the results by loudness. One shared fixture loads the engine once and
 * owns the folder for clips and outputs, while each test brings its own window and registers it
 * before starting a job. A job's completion value is 0 on success and 1 on failure. Outputs are
 * decoded back to mono samples, and their level over chosen time spans is compared with that of
 * the sources. Most tests end by checking that no working files remain. The denoiser class is also
 * tested directly, without the engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "CallerTokens.h"
#include "Denoise.h"
#include "EditTestUtil.h"
#include "SoundTrackFiles.h"

using namespace edittest;
namespace fs = std::filesystem;

namespace {

struct SoundFixture {
    Engine engine;
    tavEdit_VideoDenoise_t* Denoise = nullptr;
    tavEdit_VideoDub_t* Dub = nullptr;
    tavEdit_VideoBgMusic_t* BgMusic = nullptr;
    std::string dir;
    // Stays false when the library does not load or one of the three functions is not found; SetUp
    // then stops the test before its body can call a null pointer.
    bool ok = false;
};

// Built on the first call and never deleted, so no destructor runs at exit. All tests share its
// folder, so a file name used by two tests means the same file.
SoundFixture& F()
{
    static SoundFixture* f = [] {
        auto* f = new SoundFixture;
        EnsureApp();
        f->dir = MakeTempDir();
        if (f->engine.Load()) {
            f->Denoise = reinterpret_cast<tavEdit_VideoDenoise_t*>(f->engine.lib.Symbol("tavEdit_VideoDenoise"));
            f->Dub = reinterpret_cast<tavEdit_VideoDub_t*>(f->engine.lib.Symbol("tavEdit_VideoDub"));
            f->BgMusic = reinterpret_cast<tavEdit_VideoBgMusic_t*>(f->engine.lib.Symbol("tavEdit_VideoBgMusic"));
            f->ok = f->Denoise && f->Dub && f->BgMusic;
            f->engine.Init(tav_token::kEdit);
        }
        return f;
    }();
    return *f;
}

// A clip with a small test picture and the given lavfi sound (none when empty).
std::string Clip(const std::string& name, const std::string& sound, double seconds)
{
    const std::string path = F().dir + "/" + name;
    ClipSpec spec;
    spec.seconds = seconds;
    spec.sound = sound;
    if (sound.empty())
        spec.acodec.clear();
    EXPECT_TRUE(MakeClip(path, spec)) << name;
    return path;
}

// The ratio is of amplitudes, hence 20 and not 10: 0.5 gives about -6 dB, 0.2 about -14 dB.
double Db(double ratio)
{
    return 20 * std::log10(ratio);
}

// Names in the engine's Temp folder.
std::vector<std::string> TempNames()
{
    // The engine's Temp folder lies beside the running program: this test program.
    return ListDir(fs::read_symlink("/proc/self/exe").parent_path().string() + "/Temp");
}

class SoundJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(F().ok);
        // The window is a member of the test object, new for each test, so the shared engine must
        // be given it again every time.
        F().engine.SetCurHwnd(w.Hwnd());
    }
    // The completion's lParam of a job started by start.
    LPARAM RunJob(const std::function<void()>& start) { return F().engine.RunJob(w, start); }
    ProgressWindow w;
};

void WriteSamples(const std::string& path, std::size_t count)
{
    std::string data(count * 2, '\0');
    // Only the low byte is set, so samples lie between 0 and 255: sample 1 is 37, sample 7 is 259,
    // kept as 3.
    for (std::size_t i = 0; i < count; ++i)
        data[2 * i] = static_cast<char>(i * 37);
    WriteFile(path, data);
}

} // namespace

TEST(DenoiseFraming, FramesOf20MsWithAnUnpaddedTail)
{
    const std::string dir = MakeTempDir();
    struct Case {
        // 441 samples are 20 ms at 22050 Hz. 22050 samples make exactly 50 frames; 22050 * 1010 /
        // 1000 is 22270 in whole numbers, 50 frames and 220 samples over, which count as frame 51.
        // The output must still match the input's length, so the tail's padding may not be
        // written.
        std::size_t samples;
        std::int64_t frames;
    } cases[] = {{22050, 50}, {22050 * 1010 / 1000, 51}, {441, 1}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        Denoise_Audio denoiser(kEditRate);
        ASSERT_TRUE(denoiser.Valid());
        EXPECT_EQ(denoiser.FrameSamples(), 441);
        WriteSamples(dir + "/in.raw", c.samples);
        EXPECT_EQ(denoiser.Pass(dir + "/in.raw", dir + "/out.raw"), c.frames) << c.samples;
        EXPECT_EQ(ReadFile(dir + "/out.raw").size(), c.samples * 2) << c.samples;
    }
    Denoise_Audio denoiser(kEditRate);
    // A file that cannot be read gives -1, which keeps it apart from an empty one, whose result is
    // 0 frames.
    EXPECT_EQ(denoiser.Pass(dir + "/missing.raw", dir + "/out.raw"), -1);
}

TEST_F(SoundJobTest, DenoiseLowersSteadyNoiseAndNoPassKeepsTheLevel)
{
    const std::string noise = Clip("noise.mp4", "anoisesrc=color=white:amplitude=0.2:sample_rate=22050", 4);
    const std::string tone = Clip("tone.mp4", "sine=frequency=440:sample_rate=22050", 2);
    struct Case {
        std::string src;
        int passes;
        // Two passes must take at least 10 dB off the noise, leaving under a third of its
        // amplitude; 200 is just a loose upper bound. Zero or negative passes must leave the tone
        // within half a decibel.
        double minDb, maxDb; // lowering of the level
    } cases[] = {{noise, 2, 10, 200}, {tone, 0, -0.5, 0.5}, {tone, -3, -0.5, 0.5}};
    for (const auto& c : cases) {
        const double level = SoundRms(c.src);
        ASSERT_GT(level, 0);
        // The pass count keeps the three outputs apart, and the space, quote, percent sign and
        // non-ASCII letters check that the path reaches the file system unchanged.
        const std::string dst = F().dir + "/out_" + std::to_string(c.passes) + "_降噪 'x%.mp4";
        EXPECT_EQ(RunJob([&] { F().Denoise(c.src, c.passes, dst); }), 0) << c.passes;
        const double out = SoundRms(dst);
        ASSERT_GT(out, 0) << c.passes;
        EXPECT_GE(Db(level / out), c.minDb) << c.passes;
        EXPECT_LE(Db(level / out), c.maxDb) << c.passes;
        EXPECT_EQ(Probe(dst, "a:0", "channels,sample_rate"), "sample_rate=22050|channels=2") << c.passes;
    }
    EXPECT_TRUE(TempNames().empty());
}

TEST_F(SoundJobTest, DenoiseFailuresLeaveNoOutput)
{
    const std::string silentPicture = Clip("picture.mp4", "", 1);
    const std::string text = F().dir + "/text.mp4";
    WriteFile(text, "not a video");
    for (const std::string& src : {silentPicture, text, F().dir + "/missing.mp4"}) {
        const std::string dst = F().dir + "/failed.mp4";
        EXPECT_EQ(RunJob([&] { F().Denoise(src, 1, dst); }), 1) << src;
        EXPECT_FALSE(Exists(dst)) << src;
    }
    EXPECT_TRUE(TempNames().empty());
    // rfind from position 0 can only match at the start, so this rejects names that begin with the
    // prefix, not ones that merely contain it.
    for (const auto& name : ListDir(F().dir))
        EXPECT_NE(name.rfind(".tav-", 0), 0u) << name;
}

namespace {

// Mono samples of a file's sound at 22050 Hz.
std::vector<std::int16_t> Samples(const std::string& path)
{
    // A new folder for each call, so that decoding one file never overwrites the samples of
    // another.
    const std::string raw = MakeTempDir() + "/sound.raw";
    if (Tool({"-loglevel", "error", "-i", "file:" + path, "-vn", "-ac", "1", "-ar", "22050", "-f", "s16le",
              "file:" + raw}) != 0)
        return {};
    const std::string data = ReadFile(raw);
    std::vector<std::int16_t> s(data.size() / 2);
    std::memcpy(s.data(), data.data(), s.size() * 2);
    return s;
}

// RMS of the samples between two times.
double Rms(const std::vector<std::int16_t>& s, double from, double to)
{
    // Times become sample indexes: 0.2 to 1.8 s is 4410 up to 39690. The end is cut to the samples
    // there are, and an empty span gives -1, which no real level can be.
    const auto a = static_cast<std::size_t>(from * 22050);
    const auto b = std::min(s.size(), static_cast<std::size_t>(to * 22050));
    double sum = 0;
    for (std::size_t i = a; i < b; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : -1;
}

// A sound file of the given lavfi source.
std::string Sound(const std::string& name, const std::string& source, const std::vector<std::string>& format)
{
    const std::string path = F().dir + "/" + name;
    std::vector<std::string> a{"-loglevel", "error", "-f", "lavfi", "-i", source};
    // The format options stand after the input and before the output name, so ffmpeg applies them
    // to the output.
    a.insert(a.end(), format.begin(), format.end());
    a.push_back("file:" + path);
    EXPECT_EQ(Tool(a), 0);
    return path;
}

} // namespace

// The narration lasts 2 s but the range runs from 2 to 5 s. So the clip's own tone is expected
// before 2 s and after 5 s, the narration from 2 to 4 s, and silence from 4 to 5 s, where the old
// sound must not come back.
TEST_F(SoundJobTest, DubPutsTheNarrationInTheRange)
{
    const std::string src = Clip("voice.mp4", "sine=frequency=440:sample_rate=22050", 7);
    // Another rate, channel count and level than the track's, converted by the job.
    const std::string narration = Sound("narration.wav", "sine=frequency=1000:sample_rate=44100:duration=2",
                                        {"-af", "volume=0.5", "-ac", "2", "-ar", "44100"});
    const std::string dst = F().dir + "/-dub 'x' 100% 配音.mp4";
    const std::string mixed = F().dir + "/mixed.wav";
    EXPECT_EQ(RunJob([&] { F().Dub(src, narration, 2000, 5000, dst, mixed); }), 0);
    EXPECT_EQ(Probe(mixed, "a:0", "codec_name,sample_rate,channels"),
              "codec_name=pcm_s16le|sample_rate=22050|channels=2");
    EXPECT_EQ(Probe(dst, "a:0", "codec_name,sample_rate,channels"), "codec_name=aac|sample_rate=22050|channels=2");
    const auto before = Samples(src);
    const auto narrated = Samples(narration);
    for (const std::string& out : {mixed, dst}) {
        const auto after = Samples(out);
        ASSERT_FALSE(after.empty()) << out;
        // Away from the edges, where the encoder smears the cuts.
        for (const auto& [from, to] : {std::pair{0.2, 1.8}, std::pair{5.2, 6.8}})
            EXPECT_NEAR(Db(Rms(after, from, to) / Rms(before, from, to)), 0, 0.5) << out << " " << from;
        EXPECT_NEAR(Db(Rms(after, 2.2, 3.8) / Rms(narrated, 0.2, 1.8)), 0, 0.5) << out;
        // Near silence: 30 of a full scale of 32768 is about -61 dB.
        EXPECT_LT(Rms(after, 4.2, 4.8), 30) << out;
    }
    EXPECT_TRUE(TempNames().empty());
}

// The clip itself is silent, so whatever is measured is the music alone. With 80 passed to the
// job, the music must come out at 0.2 of its own level, about 14 dB down.
TEST_F(SoundJobTest, MusicUnderSilenceAtTwentyPercent)
{
    const std::string src = Clip("silent.mp4", "anullsrc=r=22050:cl=stereo", 4);
    const std::string music = Sound("music.mp3", "sine=frequency=660:sample_rate=22050:duration=1", {"-ac", "1"});
    const double level = Rms(Samples(music), 0.1, 0.9);
    struct Case {
        bool loop;
        int endMs;
        // The music is 1 s long and starts at 1 s. Looped, it runs to the clip's end at 4 s or to
        // the given 3 s; unlooped, it stops at 1 + 1 = 2 s. An end of 500 ms lies before the
        // start, so no music is expected, written as 0.
        double musicTo; // where the music stops
    } cases[] = {{true, INT_MAX, 4}, {true, 3000, 3}, {false, INT_MAX, 2}, {true, 500, 0}};
    for (const auto& c : cases) {
        // Both names are the same for each case, so from the second case on the job has to replace
        // existing files.
        const std::string dst = F().dir + "/music.mp4";
        const std::string mixed = F().dir + "/music.wav";
        EXPECT_EQ(RunJob([&] { F().BgMusic(src, music, 1000, c.endMs, c.loop, 80, dst, mixed); }), 0);
        const auto after = Samples(mixed);
        const double musicTo = c.musicTo;
        EXPECT_LT(Rms(after, 0, 0.9), 30);
        if (musicTo > 1) {
            EXPECT_NEAR(Db(Rms(after, 1.1, musicTo - 0.1) / level), Db(0.2), 0.5) << c.loop << " " << c.endMs;
        }
        // Music that lasts to the end leaves no span after it to measure. For the case without
        // music, the maximum below moves the start to 1.1 s, where music would wrongly have begun.
        if (musicTo < 3.9) {
            EXPECT_LT(Rms(after, std::max(musicTo, 1.0) + 0.1, 4), 30) << c.loop << " " << c.endMs;
        }
        const auto encoded = Samples(dst);
        if (musicTo > 1) {
            // Wider margins than for the WAV, since the encoder blurs the points where the music
            // starts and stops.
            EXPECT_NEAR(Db(Rms(encoded, 1.2, musicTo - 0.2) / level), Db(0.2), 0.5) << c.loop << " " << c.endMs;
        }
    }
    EXPECT_TRUE(TempNames().empty());
}

TEST_F(SoundJobTest, DubAndMusicFailuresLeaveNoOutput)
{
    const std::string voice = Clip("voice2.mp4", "sine=frequency=440:sample_rate=22050", 2);
    const std::string picture = Clip("picture2.mp4", "", 2);
    const std::string tone = Sound("tone.wav", "sine=frequency=660:sample_rate=22050:duration=1", {});
    const std::string text = F().dir + "/text.mp3";
    WriteFile(text, "not sound");
    const std::string empty = F().dir + "/empty.wav";
    WriteFile(empty, "");
    // One video without a sound track, then a good video with a sound file that is text, empty or
    // missing.
    struct Case {
        std::string video, sound;
    } cases[] = {{picture, tone}, {voice, text}, {voice, empty}, {voice, F().dir + "/missing.wav"}};
    for (const auto& c : cases) {
        const std::string dst = F().dir + "/failed.mp4";
        const std::string mixed = F().dir + "/failed.wav";
        EXPECT_EQ(RunJob([&] { F().Dub(c.video, c.sound, 0, INT_MAX, dst, mixed); }), 1) << c.sound;
        EXPECT_EQ(RunJob([&] { F().BgMusic(c.video, c.sound, 0, INT_MAX, true, 50, dst, mixed); }), 1) << c.sound;
        // Checked after both jobs, which share the two output names, so a file left by either one
        // shows up here.
        EXPECT_FALSE(Exists(dst)) << c.sound;
        EXPECT_FALSE(Exists(mixed)) << c.sound;
    }
    EXPECT_TRUE(TempNames().empty());
    for (const auto& name : ListDir(F().dir))
        EXPECT_NE(name.rfind(".tav-", 0), 0u) << name;
}
