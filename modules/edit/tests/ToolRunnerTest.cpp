/*
 * Tests how the ffmpeg command lines are built, how the tool's output is read for frame counters,
 * and how those counters become progress reports. The argument and parser tables need no process,
 * while the later tests make small clips and run the real tool on them. In a continuous run the
 * path is complete: the tool's output gives frame numbers, these are mapped onto the reporter's
 * range, and the reports reach a window that records them.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "EditTestUtil.h"
#include "JobReporter.h"
#include "PathUtil.h"
#include "ToolRunner.h"

using namespace edittest;
using Args = std::vector<std::string>;

// The arguments are compared as separate strings, so a quote or space in a path needs no escaping.
// The file: prefix keeps a name such as "-out 名.wav" from being taken for an option.
TEST(ToolRunner, StepArgumentVectors)
{
    const std::string tool = FFmpegToolPath();
    const std::string src = "/v/a \"b\" -c.mp4";
    const std::string dst = "-out 名.wav";
    const Args in{"-protocol_whitelist", "file", "-i", "file:" + src};
    // Builds the wanted command around one input: the tool and -nostdin in front, then the input,
    // the step's own arguments and -y at the end.
    auto with = [&](Args tail) {
        Args a{tool, "-nostdin"};
        a.insert(a.end(), in.begin(), in.end());
        a.insert(a.end(), tail.begin(), tail.end());
        a.push_back("-y");
        return a;
    };
    struct Case {
        const char* name;
        Args got;
        Args want;
    } cases[] = {
        {"extract", tool::Command(tool::ExtractAudioArgs(src, dst)), with({"-vn", "file:" + dst})},
        {"strip", tool::Command(tool::StripAudioArgs(src, dst)), with({"-vcodec", "copy", "-an", "file:" + dst})},
        {"scale", tool::Command(tool::ScaleVolumeArgs(50, src, dst)), with({"-af", "volume=0.5", "file:" + dst})},
        {"convert", tool::Command(tool::ConvertAudioArgs(2, 100, src, dst)),
         with({"-ac", "2", "-af", "volume=1", "-ar", "22050", "file:" + dst})},
        {"grab", tool::Command(tool::GrabFrameArgs(src, dst)),
         with({"-ss", "00:00:01", "-r", "1", "-vframes", "1", "-an", "-vcodec", "mjpeg", "-update", "1",
               "file:" + dst})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;

    // Mux: the picture input first, then the sound input.
    Args mux{tool,          "-nostdin", "-protocol_whitelist", "file",    "-i",   "file:v.mp4", "-protocol_whitelist",
             "file",        "-i",       "file:a.wav",          "-vcodec", "copy", "-acodec",    "aac",
             "file:" + dst, "-y"};
    EXPECT_EQ(tool::Command(tool::MuxAudioArgs("a.wav", "v.mp4", dst)), mux);
}

TEST(ToolRunner, VolumeFactorKeepsEveryPercentage)
{
    struct Case {
        int percent;
        const char* filter;
    } cases[] = {{100, "volume=1"}, {50, "volume=0.5"}, {1, "volume=0.01"},  {99, "volume=0.99"},
                 {0, "volume=0"},   {200, "volume=2"},  {150, "volume=1.5"}, {-1, "volume=1"}};
    // A comma-decimal locale must not change the numbers.
    const char* comma = nullptr;
    // Takes the first of these locales that is installed. With none of them, the cases still run,
    // under the locale already in force.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    // Index 5 is the filter's value in the bare argument list; Command would put two more entries
    // in front. A percentage of -1 leaves the volume as it is, at factor 1.
    for (const auto& c : cases)
        EXPECT_EQ(tool::ScaleVolumeArgs(c.percent, "a", "b")[5], c.filter) << c.percent << " " << (comma ? comma : "C");
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

// A counter counts only at the start of a line and once a carriage return or newline has ended
// that line. So "frame=  12" is not yet 12, since the next read could bring more digits, and
// frame=9 inside an echoed file name is ignored. Until a counter is found, Frame() is -1.
TEST(FrameCounterParser, PiecesOfOutput)
{
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        bool found;
        int frame;
    } cases[] = {
        {"one line", {"frame=  250 fps= 25 q=28.0 size=   1kB time=00:00:10.00\r"}, true, 250},
        {"split across reads", {"fra", "me=  2", "50 fps=0.0 q\r"}, true, 250},
        {"counter cut by the read", {"frame=  12"}, false, -1},
        {"no digits", {"frame= fps=0\r"}, false, -1},
        {"last line wins", {"frame=    1 fps=0\rframe=    2 fps=0\rframe=    3 f"}, true, 2},
        {"newline ends a line too", {"frame=7 fps=0\n"}, true, 7},
        {"a name echoed by the tool", {"Input #0, mov, from 'file:/x/frame=9.mp4':\n"}, false, -1},
    };
    for (const auto& c : cases) {
        FrameCounterParser p;
        bool found = false;
        // Feed stands on the left of the or, so that each piece reaches the parser even after a
        // counter was found.
        for (const auto& piece : c.pieces)
            found = p.Feed(piece.data(), piece.size()) || found;
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(p.Frame(), c.frame) << c.name;
    }
}

TEST(FrameCounterParser, RealToolOutputInAnyPieces)
{
    const std::string dir = MakeTempDir();
    // 3 seconds at 10 frames a second make the 30 frames expected as the last counter below.
    ASSERT_TRUE(MakeClip(dir + "/in.mp4", {.width = 64, .height = 48, .rate = 10, .seconds = 3, .acodec = ""}));
    std::string output;
    // The short stats period asks for counters more often than the tool's default, giving the
    // parser more lines to split.
    ASSERT_EQ(Tool({"-stats_period", "0.05", "-i", "file:" + dir + "/in.mp4", "-c:v", "libx264", "-preset", "ultrafast",
                    "file:" + dir + "/out.mp4"},
                   &output),
              0);
    ASSERT_NE(output.find("frame="), std::string::npos);
    // Single bytes cut every counter apart, and the last size feeds the whole output at once; the
    // result must not depend on where the reads fall.
    for (size_t chunk : {size_t(1), size_t(7), size_t(1023), output.size()}) {
        FrameCounterParser p;
        int previous = -1;
        for (size_t at = 0; at < output.size(); at += chunk) {
            const size_t n = std::min(chunk, output.size() - at);
            if (p.Feed(output.data() + at, n)) {
                EXPECT_GE(p.Frame(), previous) << chunk;
                previous = p.Frame();
            }
        }
        EXPECT_EQ(p.Frame(), 30) << chunk;
    }
}

// The share of frames done is scaled onto start..end and rounded down: 250 of 1000 on 50..100 is
// 50 + 12.5, so 62. A count past the total stops at the end, a frame of -1 gives the start, and a
// total of 0 gives -1, no progress at all.
TEST(ToolRunner, FrameProgressOnRanges)
{
    struct Case {
        long frame, total;
        int start, end, want;
    } cases[] = {
        {250, 1000, 0, 100, 25}, {250, 1000, 0, 50, 12}, {250, 1000, 50, 100, 62}, {2000, 1000, 0, 100, 100},
        {-1, 1000, 0, 100, 0},   {10, 0, 0, 100, -1},    {999, 1000, 0, 100, 99},  {1000, 1000, 50, 100, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapFrameProgress(c.frame, c.total, c.start, c.end), c.want)
            << c.frame << "/" << c.total << " on " << c.start << ".." << c.end;
}

// A failed run must give a nonzero exit code, some of the tool's output in tail, and no output
// file.
TEST(ToolRunner, SynchronousRunReportsTheToolsExit)
{
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/not a video.mp4", "plain text");
    std::string tail;
    EXPECT_NE(RunFFmpeg(tool::ExtractAudioArgs(dir + "/not a video.mp4", dir + "/o.wav"), &tail), 0);
    EXPECT_FALSE(tail.empty());
    EXPECT_FALSE(Exists(dir + "/o.wav"));

    ASSERT_TRUE(MakeClip(dir + "/in.mp4", {.seconds = 1}));
    EXPECT_EQ(RunFFmpeg(tool::ExtractAudioArgs(dir + "/in.mp4", dir + "/o.wav")), 0);
    EXPECT_TRUE(Exists(dir + "/o.wav"));
}

TEST(ToolRunner, ContinuousRunReportsFramesUntilThePipeCloses)
{
    EnsureApp();
    const std::string dir = MakeTempDir();
    // 20 frames a second for 3 seconds give the 60 frames passed to Start as the total.
    ASSERT_TRUE(MakeClip(dir + "/in.mp4", {.width = 64, .height = 48, .rate = 20, .seconds = 3, .acodec = ""}));
    const Args encode{"-stats_period",
                      "0.05",
                      "-loglevel",
                      "debug",
                      "-protocol_whitelist",
                      "file",
                      "-i",
                      "file:" + dir + "/in.mp4",
                      "-c:v",
                      "libx264",
                      "-preset",
                      "ultrafast",
                      "file:" + dir + "/o.mp4"};
    // The window is declared outside the block, so it outlives the reporter and the run that
    // report to it.
    ProgressWindow w;
    {
        JobReporter reporter(w.Hwnd());
        reporter.Begin();
        reporter.SetRange(0, 50);
        FFmpegInst_Continuous run;
        // Plenty of output (debug messages): the reader keeps the pipe drained.
        ASSERT_EQ(run.Start(encode, 60, &reporter), 0);
        EXPECT_EQ(run.Start(encode, 60, &reporter), 1); // no second tool
        run.Wait(-1);
        EXPECT_EQ(run.ExitCode(), 0);
        EXPECT_EQ(run.LastFrame(), 60);
    }
    // Frame 60 of 60 maps to the range's end, 50, so that value marks the last report.
    ASSERT_TRUE(test_support::WaitUntil([&] { return !w.reports.empty() && w.reports.back().lp == 50; }));
    int previous = -1;
    for (const auto& r : w.reports) {
        EXPECT_EQ(r.wp, 0u);
        // Equal neighbours are allowed: on this range frames 6 and 7 of 60 both round down to 5.
        EXPECT_GE(r.lp, previous);
        EXPECT_LE(r.lp, 50);
        previous = static_cast<int>(r.lp);
    }
    EXPECT_EQ(w.reports.back().lp, 50);

    // Total frames 0: no reports.
    ProgressWindow quiet;
    JobReporter reporter(quiet.Hwnd());
    FFmpegInst_Continuous run;
    // The output path is the one the first run wrote, so exit code 0 also means that an existing
    // file gets overwritten.
    run.Start(encode, 0, &reporter);
    run.Wait(-1);
    test_support::ServeFor(50); // nothing may arrive
    EXPECT_TRUE(quiet.reports.empty());
    EXPECT_EQ(run.ExitCode(), 0);
}
