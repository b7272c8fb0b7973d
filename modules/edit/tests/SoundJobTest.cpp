#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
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
    bool ok = false;
};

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
    std::vector<std::string> a{
        "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=" + std::to_string(seconds)};
    if (!sound.empty())
        a.insert(a.end(), {"-f", "lavfi", "-i", sound + ":duration=" + std::to_string(seconds)});
    a.insert(a.end(), {"-map", "0:v", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    if (!sound.empty())
        a.insert(a.end(), {"-map", "1:a", "-c:a", "aac", "-ac", "2", "-ar", "22050"});
    a.push_back("file:" + path);
    EXPECT_EQ(Tool(a), 0);
    return path;
}

double Db(double ratio)
{
    return 20 * std::log10(ratio);
}

// Names in the engine's Temp folder.
std::vector<std::string> TempNames()
{
    return ListDir(fs::path(TAVEDIT_PATH).parent_path().parent_path().string() + "/Temp");
}

class SoundJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(F().ok);
        F().engine.SetCurHwnd(w.Hwnd());
    }
    // The completion's lParam of a job started by start.
    template <class StartJob> LPARAM RunJob(StartJob start)
    {
        const int before = w.Completions();
        start();
        EXPECT_TRUE(w.WaitCompletions(before + 1));
        return w.reports.back().lp;
    }
    ProgressWindow w;
};

void WriteSamples(const std::string& path, std::size_t count)
{
    std::string data(count * 2, '\0');
    for (std::size_t i = 0; i < count; ++i)
        data[2 * i] = static_cast<char>(i * 37);
    WriteFile(path, data);
}

} // namespace

TEST(DenoiseFraming, FramesOf20MsWithAnUnpaddedTail)
{
    const std::string dir = MakeTempDir();
    struct Case {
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
    EXPECT_EQ(denoiser.Pass(dir + "/missing.raw", dir + "/out.raw"), -1);
}

TEST_F(SoundJobTest, DenoiseLowersSteadyNoiseAndNoPassKeepsTheLevel)
{
    const std::string noise = Clip("noise.mp4", "anoisesrc=color=white:amplitude=0.2:sample_rate=22050", 4);
    const std::string tone = Clip("tone.mp4", "sine=frequency=440:sample_rate=22050", 2);
    struct Case {
        std::string src;
        int passes;
        double minDb, maxDb; // lowering of the level
    } cases[] = {{noise, 2, 10, 200}, {tone, 0, -0.5, 0.5}, {tone, -3, -0.5, 0.5}};
    for (const auto& c : cases) {
        const double level = SoundRms(c.src);
        ASSERT_GT(level, 0);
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
    for (const auto& name : ListDir(F().dir))
        EXPECT_NE(name.rfind(".tav-", 0), 0u) << name;
}
