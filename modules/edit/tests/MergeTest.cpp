/*
 * Runs the merge job on small generated clips and checks the joined file with the probing tool.
 * C() makes the clips and the engine once, and the fixture lets no test begin unless that worked.
 * Most tests go through the engine's export and read progress and completion from a
 * ProgressWindow; the stop test drives Combiner_Frame directly, because it has to step in between
 * two pictures. All tests share one folder, so each output needs a name of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CallerTokens.h"
#include "Combiner_Frame.h"
#include "EditTestUtil.h"

using namespace edittest;
namespace fs = std::filesystem;

namespace {

// Clips that differ from a in one property each, so a refused merge can be put down to that
// property.
struct Clips {
    Engine engine;
    std::string dir;
    std::string a;        // 160x120, 10 frames/s, 2 s, AAC stereo 22050 Hz
    std::string b;        // the same, 3 s
    std::string big;      // 320x240
    std::string rate;     // 44100 Hz sound
    std::string yuv444;   // another pixel format
    std::string mkv;      // declares no frame count; 16-bit PCM sound
    std::string shortSnd; // sound 0.5 s shorter than the picture
    std::string odd;      // a copy of a under an awkward name
    bool ok = false;
};

Clips& C()
{
    // Created on first use and never destroyed, so the engine stays loaded for all tests.
    // EnsureApp runs before the engine is loaded.
    static Clips* c = [] {
        auto* c = new Clips;
        EnsureApp();
        c->dir = MakeTempDir();
        c->a = c->dir + "/a.mp4";
        c->b = c->dir + "/b.mp4";
        c->big = c->dir + "/big.mp4";
        c->rate = c->dir + "/rate.mp4";
        c->yuv444 = c->dir + "/yuv444.mp4";
        c->mkv = c->dir + "/pcm.mkv";
        c->shortSnd = c->dir + "/short.mp4";
        // The name holds a leading dash, quotes, a pattern sign, a backslash, spaces and Chinese
        // characters, each of which could be misread on the way to a tool.
        c->odd = c->dir + "/-合并 \"x\" %d\\' 1.mp4";
        ClipSpec b;
        b.seconds = 3;
        ClipSpec big;
        big.width = 320;
        big.height = 240;
        ClipSpec rate;
        rate.sampleRate = 44100;
        ClipSpec mkv;
        mkv.acodec = "pcm_s16le";
        ClipSpec yuv444;
        yuv444.pixFmt = "yuv444p";
        ClipSpec shortSnd;
        shortSnd.soundSeconds = 1.5;
        c->ok = c->engine.Load() && MakeClip(c->a) && MakeClip(c->b, b) && MakeClip(c->big, big) &&
                MakeClip(c->rate, rate) && MakeClip(c->mkv, mkv) && MakeClip(c->yuv444, yuv444) &&
                MakeClip(c->shortSnd, shortSnd);
        std::error_code ec;
        // With the error code given, a failed copy returns false instead of throwing, and so ends
        // up in ok.
        c->ok = c->ok && fs::copy_file(c->a, c->odd, ec);
        if (c->ok)
            c->engine.Init(tav_token::kEdit);
        return c;
    }();
    return *c;
}

// Reads the value from a probed text such as nb_frames=50. Without an equals sign the result is
// -1, which matches no expected count or length.
double Number(const std::string& probed)
{
    const auto eq = probed.find('=');
    return eq == std::string::npos ? -1 : std::atof(probed.c_str() + eq + 1);
}

// RMS of the output's sound from start for length seconds.
double RmsBetween(const std::string& path, double start, double length)
{
    // -ss stands after the input, so the tool decodes from the beginning and drops samples up to
    // start, which makes the window exact.
    const std::string part = MakeTempDir() + "/part.wav";
    if (Tool({"-loglevel", "error", "-i", "file:" + path, "-ss", std::to_string(start), "-t", std::to_string(length),
              "-vn", "file:" + part}) != 0)
        return -1;
    return SoundRms(part);
}

// Names starting with .tav- count as working files. The tests expect none once the completion has
// arrived, whether the job succeeded or failed.
std::vector<std::string> Leftovers(const std::string& dir)
{
    std::vector<std::string> found;
    for (const auto& n : ListDir(dir))
        if (n.rfind(".tav-", 0) == 0)
            found.push_back(n);
    return found;
}

class MergeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(C().ok); }
    // Runs the merge job to its completion on w; the completion's lParam.
    LPARAM Run(ProgressWindow& w, const std::vector<std::string>& inputs, const std::string& out)
    {
        return C().engine.RunJob(
            w, [&] { C().engine.VideoMerge(inputs, out); }, 120000);
    }
};

} // namespace

// Size and sample rate must match between the inputs, while pixel format, container and sound
// codec may differ. Frames add up at 10 a second: 20 from a and 30 from b give 50 in 5.0 s.
TEST_F(MergeTest, JoinsMatchingInputsAndRefusesTheRest)
{
    const std::string missing = C().dir + "/gone.mp4";
    const std::string text = C().dir + "/notes.mp4";
    WriteFile(text, "not a video at all");
    struct Case {
        const char* name;
        std::vector<std::string> inputs;
        int frames; // 0: the job fails and writes nothing
        double seconds;
    } cases[] = {
        {"two", {C().a, C().b}, 50, 5.0},
        {"three", {C().a, C().b, C().a}, 70, 7.0},
        {"one", {C().a}, 20, 2.0},
        {"other pixel format", {C().a, C().yuv444}, 40, 4.0},
        {"no declared frame count, 16-bit sound", {C().mkv, C().a}, 40, 4.0},
        {"awkward name", {C().odd, C().a}, 40, 4.0},
        {"other size", {C().a, C().big}, 0, 0},
        {"other sample rate", {C().a, C().rate}, 0, 0},
        {"missing input", {C().a, missing}, 0, 0},
        {"not a video", {C().a, text}, 0, 0},
        {"no input", {}, 0, 0},
    };
    // Numbers the outputs, so that a file left by an earlier case cannot pass for the result of a
    // later one.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = C().dir + "/out " + std::to_string(n++) + " -合并.mp4";
        ProgressWindow w;
        const LPARAM result = Run(w, c.inputs, out);
        EXPECT_TRUE(Leftovers(C().dir).empty());
        if (c.frames == 0) {
            EXPECT_EQ(result, 1);
            EXPECT_FALSE(Exists(out));
            continue;
        }
        ASSERT_EQ(result, 0);
        EXPECT_EQ(Probe(out, "v", "codec_name,width,height"), "codec_name=h264|width=160|height=120");
        EXPECT_EQ(Probe(out, "a", "codec_name,sample_rate,channels"), "codec_name=aac|sample_rate=22050|channels=2");
        EXPECT_EQ(Number(Probe(out, "v", "nb_frames")), c.frames);
        EXPECT_NEAR(Number(Probe(out, "v", "duration")), c.seconds, 0.05);
        EXPECT_NEAR(Number(Probe(out, "a", "duration")), c.seconds, 0.1);
        // 0 first, never back, 100 last, then the completion.
        ASSERT_GE(w.reports.size(), 3u);
        EXPECT_EQ(w.reports.front().wp, 0u);
        EXPECT_EQ(w.reports.front().lp, 0);
        // The bound leaves out the last report, which is the completion with wp 1. Progress has to
        // rise strictly, so a repeated value fails too.
        for (size_t i = 1; i + 1 < w.reports.size(); ++i) {
            EXPECT_EQ(w.reports[i].wp, 0u);
            EXPECT_GT(w.reports[i].lp, w.reports[i - 1].lp);
        }
        EXPECT_EQ(w.reports[w.reports.size() - 2].lp, 100);
        EXPECT_EQ(w.reports.back().wp, 1u);
    }
}

TEST_F(MergeTest, NeverWritesOverAnInputOrIntoAnUnwritableFolder)
{
    // The bytes are kept to show that a refused merge has not touched the input it was asked to
    // write to.
    const std::string before = ReadFile(C().b);
    ProgressWindow w;
    EXPECT_EQ(Run(w, {C().a, C().b}, C().b), 1);
    // The same file by another path.
    EXPECT_EQ(Run(w, {C().a, C().b}, C().dir + "/./b.mp4"), 1);
    EXPECT_EQ(ReadFile(C().b), before);

    // Folders no file can be written into, even by root.
    for (const std::string& out : {C().dir + "/no such folder/out.mp4", std::string("/proc/tav-out.mp4")}) {
        EXPECT_EQ(Run(w, {C().a, C().b}, out), 1) << out;
        EXPECT_FALSE(Exists(out));
    }

    // An existing output is replaced only by a complete merge.
    const std::string existing = C().dir + "/existing.mp4";
    WriteFile(existing, "old");
    // big has another size, so this merge fails and the old bytes stay. The next one succeeds, and
    // its 20 + 20 frames show that the file was replaced.
    EXPECT_EQ(Run(w, {C().a, C().big}, existing), 1);
    EXPECT_EQ(ReadFile(existing), "old");
    EXPECT_EQ(Run(w, {C().a, C().a}, existing), 0);
    EXPECT_EQ(Number(Probe(existing, "v", "nb_frames")), 40);
}

// Each input's sound starts with its picture: the 0.5 s that input 1's
// sound lacks are silence, not the start of input 2's tone.
TEST_F(MergeTest, SoundOfTheNextInputStartsWithItsPicture)
{
    const std::string out = C().dir + "/aligned.mp4";
    ProgressWindow w;
    ASSERT_EQ(Run(w, {C().shortSnd, C().a}, out), 0);
    // The first tone lasts to 1.5 s, silence follows to 2.0 s, then the second tone starts. The
    // windows 0.2 to 1.3, 1.6 to 1.9 and 2.05 to 2.85 s keep clear of these borders.
    EXPECT_GT(RmsBetween(out, 0.2, 1.1), 1000);
    EXPECT_LT(RmsBetween(out, 1.6, 0.3), 50);
    EXPECT_GT(RmsBetween(out, 2.05, 0.8), 1000);
    EXPECT_NEAR(Number(Probe(out, "a", "duration")), 4.0, 0.1);
}

namespace {
// Sets its own stop request after a few pictures of the second input.
class StoppingCombiner : public Combiner_Frame {
protected:
    // The base class handles the picture first, so picture 25 is fully counted when the stop is
    // asked for. Input one has 20 pictures, which makes this the fifth of input two.
    void FrameWritten(long long written, double positionMs) override
    {
        Combiner_Frame::FrameWritten(written, positionMs);
        if (InputsRead() == 2 && written == 25)
            stopRequested = true;
    }
};
} // namespace

TEST_F(MergeTest, StopRequestEndsWithAValidFile)
{
    const std::string out = C().dir + "/stopped.mp4";
    StoppingCombiner combiner;
    ASSERT_EQ(combiner.Start({C().a, C().a, C().a}, out), 0);
    combiner.Wait(-1);
    EXPECT_EQ(combiner.GetResult(), Combiner_Frame::kStopped);
    // The third input was never begun, and 25 pictures at 10 a second give the 2.5 s checked
    // below.
    EXPECT_EQ(combiner.InputsRead(), 2);
    EXPECT_EQ(Number(Probe(out, "v", "nb_frames")), 25);
    EXPECT_NEAR(Number(Probe(out, "v", "duration")), 2.5, 0.05);
    EXPECT_EQ(Probe(out, "a", "codec_name"), "codec_name=aac");
}
