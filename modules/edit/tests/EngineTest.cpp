/*
 * Runs the editing engine on small generated clips and checks the files it writes, the progress it
 * reports and the lines it logs. The tests share one engine and one source clip, built on first
 * use through F(), so what a test does to the engine is still there for the next. Volume jobs run
 * in the background and report to a ProgressWindow; Jobs cuts those reports into one list per job
 * and ExpectJobReports checks their order. The export, check and information calls have finished
 * when they return, and their results are examined at once.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "CallerTokens.h"
#include "EditTestUtil.h"
#include "PathUtil.h"

using namespace edittest;
namespace fs = std::filesystem;

namespace {

struct Fixture {
    Engine engine;
    std::string dir;
    std::string clip; // 160x120, 10 frames/s, 2 s, AAC stereo 22050 Hz
    bool ok = false;
};

Fixture& F()
{
    // Built on the first call and deliberately kept without a delete, so the library handle inside
    // is not destroyed at exit. The folder is still removed, since MakeTempDir keeps its own list.
    static Fixture* f = [] {
        auto* f = new Fixture;
        EnsureApp();
        f->dir = MakeTempDir();
        f->clip = f->dir + "/clip.mp4";
        // Load comes first because Init below is one of the pointers it binds; a failure of either
        // step leaves ok false and Init uncalled.
        f->ok = f->engine.Load() && MakeClip(f->clip);
        if (f->ok)
            f->engine.Init(tav_token::kEdit);
        return f;
    }();
    return *f;
}

class EngineTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test calls through an unbound
    // pointer.
    void SetUp() override { ASSERT_TRUE(F().ok); }
    Engine& E() { return F().engine; }
    // Runs the volume job to its completion report on w; its lParam.
    LPARAM Volume(ProgressWindow& w, const std::string& src, int percent, const std::string& dst)
    {
        return E().RunJob(w, [&] { E().VideoAudioZoom(src, percent, dst); });
    }
};

// A hash of the picture stream's packets.
std::string PictureHash(const std::string& path)
{
    // The packets are copied and not decoded, so equal hashes mean that the compressed picture
    // data is the same, which a new encode would hardly give.
    const std::string out = MakeTempDir() + "/picture.md5";
    if (Tool({"-loglevel", "error", "-i", "file:" + path, "-map", "0:v", "-c", "copy", "-f", "md5", "file:" + out}) !=
        0)
        return {};
    return ReadFile(out);
}

using Reports = std::vector<std::pair<WPARAM, LPARAM>>;
Reports Of(const ProgressWindow& w)
{
    // Report has no comparison of its own; pairs can be compared and printed by gtest.
    Reports r;
    for (const auto& x : w.reports)
        r.emplace_back(x.wp, x.lp);
    return r;
}

} // namespace

// The reports of each job, up to and including its completion.
std::vector<Reports> Jobs(const ProgressWindow& w)
{
    // The list begins with one open job, and each completion opens another.
    std::vector<Reports> jobs(1);
    for (const auto& r : w.reports) {
        jobs.back().emplace_back(r.wp, r.lp);
        if (r.wp == 1)
            jobs.emplace_back();
    }
    // Drops the job still open at the end: an empty one after a completion, or one that has not
    // completed. The reports (0,100), (1,0), (0,0) therefore give one job of two reports.
    jobs.pop_back();
    return jobs;
}

// Progress that never goes back, up to 100, then the completion report.
void ExpectJobReports(const Reports& job, bool startsAtZero, LPARAM result)
{
    // The shortest valid job is the 100 and its completion; this also keeps size() - 2 below from
    // wrapping round. A fatal failure leaves this helper, while the calling test goes on.
    ASSERT_GE(job.size(), 2u);
    if (startsAtZero) {
        EXPECT_EQ(job.front(), std::make_pair(WPARAM(0), LPARAM(0)));
    }
    // The bound leaves out the completion, whose lParam is a result and not a percentage. Progress
    // has to rise strictly, so a repeated value fails as well.
    for (size_t i = 0; i + 1 < job.size(); ++i) {
        EXPECT_EQ(job[i].first, 0u);
        EXPECT_LE(job[i].second, 100);
        if (i > 0) {
            EXPECT_GT(job[i].second, job[i - 1].second);
        }
    }
    EXPECT_EQ(job[job.size() - 2].second, 100);
    EXPECT_EQ(job.back(), std::make_pair(WPARAM(1), result));
}

TEST_F(EngineTest, VolumeJobReportsInOrderAndLeavesNoTemporaryFiles)
{
    // The engine's temporary folder is compared as a whole before and after, so a file left there
    // under any name is noticed.
    const auto tempBefore = ListDir(GetTempDirA());
    ProgressWindow w;
    const std::string out1 = F().dir + "/v1.mp4";
    const std::string out2 = F().dir + "/v2.mp4";
    ASSERT_EQ(Volume(w, F().clip, 100, out1), 0);
    ASSERT_EQ(Volume(w, F().clip, 100, out2), 0);
    const auto jobs = Jobs(w);
    ASSERT_EQ(jobs.size(), 2u);
    // Whether a 0 comes first depends on what the shared engine reported before this test, so for
    // the first job it is left unchecked.
    ExpectJobReports(jobs[0], false, 0);
    // The second job starts after one that ended at 100: it reports 0 first.
    ExpectJobReports(jobs[1], true, 0);
    EXPECT_EQ(Probe(out1, "v", "codec_name,width,height"), "codec_name=h264|width=160|height=120");
    EXPECT_EQ(Probe(out1, "a", "codec_name"), "codec_name=aac");
    EXPECT_EQ(ListDir(GetTempDirA()), tempBefore);
    // Searching backwards from position 0 matches at the start of the name alone. The prefix marks
    // work files, which lie in the folder of the output.
    for (const auto& name : ListDir(F().dir))
        EXPECT_NE(name.rfind(".tav-", 0), 0u) << name;
}

TEST_F(EngineTest, VolumeJobScalesTheSoundLevel)
{
    const double source = SoundRms(F().clip);
    // The ratios below divide by this level, so a silent or unreadable source has to stop the test
    // here.
    ASSERT_GT(source, 100);
    // PictureHash gives an empty string on failure, and two empty strings would compare equal
    // below. This shows that the source really has a hash.
    ASSERT_NE(PictureHash(F().clip).find("MD5="), std::string::npos);
    // A percentage of -1 is expected to leave the level as it was.
    struct Case {
        int percent;
        double ratio;
    } cases[] = {{100, 1.0}, {50, 0.5}, {200, 2.0}, {10, 0.1}, {1, 0.01}, {-1, 1.0}};
    ProgressWindow w;
    for (const auto& c : cases) {
        const std::string out = F().dir + "/level" + std::to_string(c.percent) + ".mp4";
        ASSERT_EQ(Volume(w, F().clip, c.percent, out), 0) << c.percent;
        const double ratio = SoundRms(out) / source;
        // The fixed part gives quiet results room for rounding to 16 bits: at 50% the margin is
        // 0.025 + 0.003 = 0.028, at 1% it is 0.0005 + 0.003 = 0.0035 around 0.01.
        EXPECT_NEAR(ratio, c.ratio, 0.05 * c.ratio + 0.003) << c.percent << "%";
        EXPECT_GT(ratio, 0) << c.percent << "% must not be silent";
        EXPECT_EQ(PictureHash(out), PictureHash(F().clip)) << "the picture is copied as it was";
    }
}

TEST_F(EngineTest, NextJobWaitsForThePreviousOneAndReportsToItsOwnWindow)
{
    ProgressWindow first;
    ProgressWindow second;
    const std::string out1 = F().dir + "/wait1.mp4";
    const std::string out2 = F().dir + "/wait2.mp4";
    E().SetCurHwnd(first.Hwnd());
    E().VideoAudioZoom(F().clip, 50, out1);
    // The window is changed while the first job may still be running; that job's remaining reports
    // must go on to the window it was started with.
    E().SetCurHwnd(second.Hwnd());
    E().VideoAudioZoom(F().clip, 150, out2);
    EXPECT_TRUE(Exists(out1)) << "the first job has ended when the second starts";
    // Waiting for one window runs the event loop for both, so the order of these two waits does
    // not matter.
    ASSERT_TRUE(second.WaitCompletions(1));
    ASSERT_TRUE(first.WaitCompletions(1));
    EXPECT_EQ(first.Completions(), 1);
    EXPECT_EQ(second.Completions(), 1);
    EXPECT_EQ(Of(second).front(), std::make_pair(WPARAM(0), LPARAM(0)));
    EXPECT_EQ(Of(first).back(), std::make_pair(WPARAM(1), LPARAM(0)));

    // On one window: the first job's completion comes before the second job's reports.
    ProgressWindow one;
    E().SetCurHwnd(one.Hwnd());
    E().VideoAudioZoom(F().clip, 50, out1);
    E().VideoAudioZoom(F().clip, 150, out2);
    ASSERT_TRUE(one.WaitCompletions(2));
    // Both jobs reported to the same window, so a report of the second job ahead of the first
    // completion would land in the wrong list and break the rising order or the result.
    const auto jobs = Jobs(one);
    ASSERT_EQ(jobs.size(), 2u);
    ExpectJobReports(jobs[0], true, 0);
    ExpectJobReports(jobs[1], true, 0);
}

TEST_F(EngineTest, StopAndReleaseEndTheJobWithoutOutput)
{
    ProgressWindow w;
    E().SetCurHwnd(w.Hwnd());
    const std::string out = F().dir + "/stop.mp4";
    E().VideoAudioZoom(F().clip, 80, out);
    // Stop has to return after the job is over: the output is looked for straight away, without
    // any wait.
    E().Stop();
    EXPECT_FALSE(Exists(out));
    // With no job left to end, two further calls must come back at once and not wait for
    // something.
    const auto t0 = std::chrono::steady_clock::now();
    E().Stop();
    E().Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    // The reports made meanwhile arrive once the window's thread runs again.
    EXPECT_TRUE(w.WaitCompletions(1, 5000));
    EXPECT_EQ(w.reports.back().lp, 1);

    // The engine takes a new job after Stop. The wait below asks for 2 because the stopped job's
    // completion still counts on this window.
    E().VideoAudioZoom(F().clip, 80, out);
    // Init is not called again here, so tests that run after this one work with an engine that has
    // been released once.
    E().Release();
    EXPECT_FALSE(Exists(out));
    EXPECT_TRUE(w.WaitCompletions(2, 5000));
    EXPECT_EQ(w.reports.back().lp, 1);
}

TEST_F(EngineTest, FailedJobsSayTheyFailed)
{
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/text.mp4", "not a video");
    ClipSpec mute;
    // An empty codec name makes a clip without a sound track.
    mute.acodec = "";
    ASSERT_TRUE(MakeClip(dir + "/mute.mp4", mute));
    // Stands in the place of an output, to show that a failing job leaves an existing file with
    // its old content.
    WriteFile(dir + "/earlier.mp4", "earlier result");
    struct Case {
        const char* name;
        std::string src;
        std::string dst;
    } cases[] = {
        {"unreadable input", dir + "/text.mp4", dir + "/o1.mp4"},
        {"missing input", dir + "/none.mp4", dir + "/o2.mp4"},
        {"no sound track", dir + "/mute.mp4", dir + "/o3.mp4"},
        {"unwritable output", F().clip, dir + "/no such folder/o4.mp4"},
        {"earlier output stays what it was", dir + "/text.mp4", dir + "/earlier.mp4"},
    };
    ProgressWindow w;
    for (const auto& c : cases) {
        EXPECT_EQ(Volume(w, c.src, 100, c.dst), 1) << c.name;
        // This one existed before the job, so its content is compared after the loop instead.
        if (c.dst != dir + "/earlier.mp4") {
            EXPECT_FALSE(Exists(c.dst)) << c.name;
        }
    }
    EXPECT_EQ(ReadFile(dir + "/earlier.mp4"), "earlier result");
    for (const auto& name : ListDir(dir))
        EXPECT_NE(name.rfind(".tav-", 0), 0u) << name;
}

TEST_F(EngineTest, FileNamesPassUntouched)
{
    // Quotes, $(id) and the semicolon would change the command if a shell ever read it; the names
    // below add a leading dash, which looks like an option, and %d, which looks like a numbered
    // pattern.
    const std::string dir = MakeTempDir() + "/a \"q\" 'b' $(id) ;名字 tav_pipe_end";
    fs::create_directories(dir);
    const std::string src = dir + "/-i src %d.mp4";
    const std::string dst = dir + "/-y \"out\" 音量.mp4";
    fs::copy_file(F().clip, src);
    ProgressWindow w;
    EXPECT_EQ(Volume(w, src, 100, dst), 0);
    EXPECT_EQ(Probe(dst, "a", "codec_name"), "codec_name=aac");

    // Relative names that start with a dash, through the synchronous export.
    const fs::path cwd = fs::current_path();
    // A name can begin with a dash only when no folder stands before it, so the folder becomes the
    // current one. That setting belongs to the whole process and is put back before anything is
    // checked.
    fs::current_path(dir);
    E().AudioZoom("-i src %d.mp4", 100, "-y.wav");
    fs::current_path(cwd);
    EXPECT_EQ(Probe(dir + "/-y.wav", "a", "channels,sample_rate"), "sample_rate=22050|channels=2");
}

TEST_F(EngineTest, SynchronousToolExports)
{
    const std::string dir = MakeTempDir();
    E().VideoExtractAudio(F().clip, dir + "/sound.wav");
    EXPECT_EQ(Probe(dir + "/sound.wav", "a", "codec_name"), "codec_name=pcm_s16le");

    ClipSpec spec;
    // A rate other than the 22050 Hz expected of the export, so the check below shows that the
    // sound was resampled.
    spec.sampleRate = 44100;
    ASSERT_TRUE(MakeClip(dir + "/44k.mp4", spec));
    E().AudioZoom(dir + "/44k.mp4", 50, dir + "/half.wav");
    EXPECT_EQ(Probe(dir + "/half.wav", "a", "channels,sample_rate"), "sample_rate=22050|channels=2");
    EXPECT_NEAR(SoundRms(dir + "/half.wav") / SoundRms(dir + "/44k.mp4"), 0.5, 0.03);

    // The picture's name is taken as it stands, never as a numbered pattern.
    E().VideoPreView(F().clip, dir + "/still %d.jpg");
    ASSERT_TRUE(Exists(dir + "/still %d.jpg"));
    // ffprobe itself would take %d in an image name as a number to fill in, so the picture gets a
    // plain name before it is probed.
    fs::rename(dir + "/still %d.jpg", dir + "/still.jpg");
    EXPECT_EQ(Probe(dir + "/still.jpg", "v", "codec_name,width,height"), "codec_name=mjpeg|width=160|height=120");

    E().VideoExtractAudio(dir + "/missing.mp4", dir + "/none.wav");
    EXPECT_FALSE(Exists(dir + "/none.wav"));
}

TEST_F(EngineTest, JobsNotBuiltYetReportFailure)
{
    ProgressWindow w;
    E().SetCurHwnd(w.Hwnd());
    E().VideoCut(F().dir + "/missing.mp4", {1000}, F().dir + "/");
    ASSERT_TRUE(w.WaitCompletions(1, 5000));
    // The full list is compared: a single completion with lParam 1 and no progress before it.
    EXPECT_EQ(Of(w), (Reports{{1, 1}}));
}

TEST_F(EngineTest, CodecCheck)
{
    const std::string dir = MakeTempDir();
    // Makes the clip while the table below is being filled, and gives back its path. A failure is
    // recorded under the clip's name and the other rows still run.
    auto clip = [&](const std::string& name, ClipSpec s) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(MakeClip(path, s)) << name;
        return path;
    };
    ClipSpec base;
    base.seconds = 1;
    // Passes as long as there is no reference: then the codecs decide and the form is not
    // compared.
    ClipSpec other = base; // another size, rate, channel count and sample rate
    other.width = 96;
    other.height = 64;
    other.rate = 25;
    other.channels = 1;
    other.sampleRate = 44100;
    ClipSpec mpeg4 = base;
    mpeg4.vcodec = "mpeg4";
    ClipSpec mp3 = base;
    mp3.acodec = "libmp3lame";
    ClipSpec mute = base;
    mute.acodec = "";
    ClipSpec size = base;
    size.width = 320;
    ClipSpec rate = base;
    rate.rate = 25;
    ClipSpec mono = base;
    mono.channels = 1;
    ClipSpec hz = base;
    hz.sampleRate = 44100;
    ClipSpec longer = base;
    longer.seconds = 2;
    WriteFile(dir + "/text.mp4", "not a video");

    const std::string a = clip("a.mp4", base);
    // The wanted values, as the rows show them: 0 fits, 1 the video cannot be read, 2 the
    // reference cannot be read, -1 another codec or no sound, -2 another picture form, -3 another
    // sound form. Rows are filled from top to bottom, and a later one uses the mpeg4.mp4 made by
    // an earlier one, so keep that order.
    struct Case {
        const char* name;
        std::string video;
        std::string reference;
        int want;
    } cases[] = {
        {"standard codecs, other form", clip("other.mp4", other), "", 0},
        {"the reference clip itself", F().clip, "", 0},
        {"other picture codec", clip("mpeg4.mp4", mpeg4), "", -1},
        {"other sound codec", clip("mp3.mp4", mp3), "", -1},
        {"no sound track", clip("mute.mp4", mute), "", -1},
        {"unreadable video", dir + "/text.mp4", "", 1},
        {"missing video", dir + "/none.mp4", "", 1},
        {"same form", clip("a2.mp4", base), a, 0},
        {"same form, other length", clip("long.mp4", longer), a, 0},
        {"picture size", clip("size.mp4", size), a, -2},
        {"frame rate", clip("rate.mp4", rate), a, -2},
        {"channels", clip("mono.mp4", mono), a, -3},
        {"sample rate", clip("hz.mp4", hz), a, -3},
        {"other codec with a reference", dir + "/mpeg4.mp4", a, -1},
        {"missing reference", a, dir + "/none.mp4", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(E().CheckVideoCodec(c.video, c.reference), c.want) << c.name;
}

TEST_F(EngineTest, VideoInformation)
{
    const std::string dir = MakeTempDir();
    ClipSpec small;
    small.width = 96;
    small.height = 64;
    small.rate = 25;
    small.seconds = 1;
    small.channels = 1;
    small.sampleRate = 44100;
    ClipSpec mute;
    mute.acodec = "";
    ASSERT_TRUE(MakeClip(dir + "/small.mp4", small));
    ASSERT_TRUE(MakeClip(dir + "/mute.mp4", mute));
    ASSERT_TRUE(MakeClip(dir + "/clip.mkv", ClipSpec{})); // declares no frame count
    WriteFile(dir + "/text.mp4", "not a video");
    // The frame count is rate times length: 10 frames/s for 2 s give 20, 25 for 1 s give 25. The
    // clip that declares no count must still come out at 20.
    struct Case {
        const char* name;
        std::string path;
        VideoInfo want;
    } cases[] = {
        {"clip", F().clip, {160, 120, 10, 20, 2, 22050}},
        {"small", dir + "/small.mp4", {96, 64, 25, 25, 1, 44100}},
        {"no sound", dir + "/mute.mp4", {160, 120, 10, 20, 0, 0}},
        {"no frame count", dir + "/clip.mkv", {160, 120, 10, 20, 2, 22050}},
        {"unreadable", dir + "/text.mp4", {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Filled with ones so that a field the call leaves untouched shows up where 0 is wanted.
        VideoInfo got{1, 1, 1, 1, 1, 1};
        E().GetVideoInfo(c.path, &got);
        EXPECT_EQ(got.width, c.want.width) << c.name;
        EXPECT_EQ(got.height, c.want.height) << c.name;
        EXPECT_NEAR(got.fps, c.want.fps, 0.01) << c.name;
        EXPECT_EQ(got.frameCount, c.want.frameCount) << c.name;
        EXPECT_EQ(got.channels, c.want.channels) << c.name;
        EXPECT_EQ(got.sampleRate, c.want.sampleRate) << c.name;
    }
}

namespace {

std::string EngineLog()
{
    // Gives the whole log, with the lines of earlier tests in it; a test that cares about its own
    // lines has to cut off what was there before.
    return ReadFile(GetExeDirA() + "tavEdit.log");
}

} // namespace

TEST_F(EngineTest, InputsThatAreNotRegularFilesAreRefusedAtOnce)
{
    // A FIFO nobody writes to would block the reader and the tool for ever.
    const std::string dir = MakeTempDir();
    const std::string fifo = dir + "/pipe.mp4";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A pipe, a device without an end and a folder: each exists, so a mere test for existence
    // would let them through.
    for (const std::string& input : {fifo, std::string("/dev/zero"), dir}) {
        SCOPED_TRACE(input);
        VideoInfo got{1, 1, 1, 1, 1, 1};
        E().GetVideoInfo(input, &got);
        EXPECT_EQ(got.width, 0);
        EXPECT_EQ(got.channels, 0);
        // The same answer as for an unreadable video in CodecCheck; the reference is a good clip,
        // so the refusal concerns the input.
        EXPECT_EQ(E().CheckVideoCodec(input, F().clip), 1);
        E().VideoPreView(input, dir + "/still.jpg");
        EXPECT_FALSE(Exists(dir + "/still.jpg"));
        E().VideoExtractAudio(input, dir + "/sound.wav");
        EXPECT_FALSE(Exists(dir + "/sound.wav"));
    }
    ProgressWindow w;
    // The background job has to refuse the pipe as well, and report it as a failed job.
    EXPECT_EQ(Volume(w, fifo, 100, dir + "/louder.mp4"), 1);
    EXPECT_FALSE(Exists(dir + "/louder.mp4"));
    EXPECT_NE(EngineLog().find("refused input, not a regular file: " + fifo), std::string::npos);
}

TEST_F(EngineTest, FrameGrabOfAClipUnderOneSecondWritesNothingAndSaysSo)
{
    const std::string dir = MakeTempDir();
    ClipSpec brief;
    // The clip is a valid one, so its length is what makes the grab fail.
    brief.seconds = 0.5;
    ASSERT_TRUE(MakeClip(dir + "/brief.mp4", brief));
    E().VideoPreView(dir + "/brief.mp4", dir + "/still.jpg");
    EXPECT_FALSE(Exists(dir + "/still.jpg"));
    EXPECT_NE(EngineLog().find("frame grab failed"), std::string::npos) << EngineLog();
    for (const auto& name : ListDir(dir))
        EXPECT_NE(name.rfind(".tav-", 0), 0u) << name;
}

TEST_F(EngineTest, EveryToolRunIsLoggedWithArgumentsExitCodeAndOutput)
{
    const std::string dir = MakeTempDir();
    E().VideoExtractAudio(F().clip, dir + "/sound.wav");
    ASSERT_TRUE(Exists(dir + "/sound.wav"));
    const std::string log = EngineLog();
    EXPECT_NE(log.find("tool run: \""), std::string::npos) << log;
    // The log shows each argument in quotes, here with the file: prefix that the engine puts
    // before the path.
    EXPECT_NE(log.find("\"file:" + F().clip + "\""), std::string::npos) << log;
    EXPECT_NE(log.find("tool exit code 0"), std::string::npos) << log;

    // A failing run: its code and what the tool said about it.
    WriteFile(dir + "/text.mp4", "not a video");
    E().VideoExtractAudio(dir + "/text.mp4", dir + "/none.wav");
    // The log grows at its end, so the text beyond the earlier length belongs to the failing run.
    // Without the cut, lines of earlier runs could satisfy the checks.
    const std::string after = EngineLog().substr(log.size());
    EXPECT_NE(after.find("tool exit code 1"), std::string::npos) << after;
    EXPECT_NE(after.find("tool said: "), std::string::npos) << after;
    EXPECT_NE(after.find("sound extraction failed"), std::string::npos) << after;
    // The log's own line format.
    EXPECT_TRUE(after.rfind("[", 0) == 0 && after.find("] : ") == 13) << after;
}

TEST_F(EngineTest, WorkFilesLeftByAKilledProgramAreRemovedAtStart)
{
    const std::string dir = MakeTempDir();
    // The start of a note's path. A note holds two lines, the process number of the program that
    // ran the job and the path of its work file.
    const std::string notes = GetExeDirA() + "Temp/tavEdit-work-";
    fs::create_directories(GetExeDirA() + "Temp");
    // A process that has ended (started afresh, not forked from this one with
    // its threads).
    pid_t dead = -1;
    char* const trueArgs[] = {const_cast<char*>("/bin/true"), nullptr};
    ASSERT_EQ(posix_spawn(&dead, "/bin/true", nullptr, nullptr, trueArgs, environ), 0);
    // Until it is waited for, an ended child still holds its process number and could pass for a
    // running program.
    waitpid(dead, nullptr, 0);
    // A file goes only when its program has ended and its name is a work name. The last row has a
    // dead owner but an ordinary name, which protects a user's own file from a note that points to
    // it.
    struct Case {
        const char* name;
        long pid;
        std::string work;
        bool removed;
    } cases[] = {
        {"left by a dead program", dead, dir + "/.tav-left.mp4", true},
        {"a job of this program", static_cast<long>(getpid()), dir + "/.tav-running.mp4", false},
        {"not a work name", dead, dir + "/lesson.mp4", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        WriteFile(c.work, "partial");
        // The notes are numbered in the order of the table, and the checks on case0 and case1
        // below rely on it.
        WriteFile(notes + "case" + std::to_string(n++) + ".note", std::to_string(c.pid) + "\n" + c.work + "\n");
    }
    E().Init(tav_token::kEdit); // as at the next start
    for (const auto& c : cases)
        EXPECT_EQ(Exists(c.work), !c.removed) << c.name;
    // The note goes together with its work file, while the note of a running program has to stay
    // for a later start.
    EXPECT_FALSE(Exists(notes + "case0.note"));
    EXPECT_TRUE(Exists(notes + "case1.note"));
    EXPECT_NE(EngineLog().find("removed the work file of a job that did not end: " + dir + "/.tav-left.mp4"),
              std::string::npos);
    // This process is still alive, so Init has left the note in place; it lies outside the test's
    // own folder and has to be removed by hand.
    fs::remove(notes + "case1.note");
}
