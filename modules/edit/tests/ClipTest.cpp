// Every job on clips as they come from phones, cameras and downloads, and a
// stop during each job.
#include <gtest/gtest.h>

#include <QColor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "CallerTokens.h"
#include "Cut.h"
#include "EditTestUtil.h"
#include "FontMapping.h"
#include "FrameOutput.h"
#include "PathUtil.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunProgram.h"

using namespace edittest;
namespace fs = std::filesystem;

namespace {

void MakeApp()
{
    static auto* app = [] {
        auto* a = test_support::App<QGuiApplication>();
        MapWindowsFonts();
        return a;
    }();
    (void)app;
}

template <class F> F* Bind(Engine& e, const char* name)
{
    return reinterpret_cast<F*>(e.lib.Symbol(name));
}

struct Api {
    Engine engine;
    tavEdit_VideoScale_t* Scale = nullptr;
    tavEdit_VideoTranscode_2_t* Transcode = nullptr;
    tavEdit_VideoWaterMark_t* WaterMark = nullptr;
    tavEdit_VideoSubtitle_t* Subtitle = nullptr;
    tavEdit_VideoDenoise_t* Denoise = nullptr;
    tavEdit_VideoDub_t* Dub = nullptr;
    tavEdit_VideoBgMusic_t* BgMusic = nullptr;
    tavEdit_VideoDelete_t* Delete = nullptr;
    tavEdit_VideoCover_t* Cover = nullptr;
    std::string dir;
    std::string narration; // a WAV file
    std::string picture;   // a PNG file
    bool ok = false;
};

Api& A()
{
    static Api* a = [] {
        auto* a = new Api;
        MakeApp();
        a->dir = MakeTempDir();
        if (!a->engine.Load())
            return a;
        Engine& e = a->engine;
        a->Scale = Bind<tavEdit_VideoScale_t>(e, "tavEdit_VideoScale");
        a->Transcode = Bind<tavEdit_VideoTranscode_2_t>(e, "tavEdit_VideoTranscode_2");
        a->WaterMark = Bind<tavEdit_VideoWaterMark_t>(e, "tavEdit_VideoWaterMark");
        a->Subtitle = Bind<tavEdit_VideoSubtitle_t>(e, "tavEdit_VideoSubtitle");
        a->Denoise = Bind<tavEdit_VideoDenoise_t>(e, "tavEdit_VideoDenoise");
        a->Dub = Bind<tavEdit_VideoDub_t>(e, "tavEdit_VideoDub");
        a->BgMusic = Bind<tavEdit_VideoBgMusic_t>(e, "tavEdit_VideoBgMusic");
        a->Delete = Bind<tavEdit_VideoDelete_t>(e, "tavEdit_VideoDelete");
        a->Cover = Bind<tavEdit_VideoCover_t>(e, "tavEdit_VideoCover");
        a->narration = a->dir + "/narration.wav";
        a->picture = a->dir + "/cover.png";
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(QColor(200, 40, 40));
        a->ok = a->Scale && a->Transcode && a->WaterMark && a->Subtitle && a->Denoise && a->Dub && a->BgMusic &&
                a->Delete && a->Cover && img.save(QString::fromStdString(a->picture)) &&
                Tool({"-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=300:duration=3", "-ar", "22050", "-ac",
                      "2", "file:" + a->narration}) == 0;
        e.Init(tav_token::kEdit);
        return a;
    }();
    return *a;
}

LOGFONTW Font()
{
    LOGFONTW f;
    f.lfHeight = -16;
    const std::u16string u = QString::fromUtf8("宋体").toStdU16String();
    std::copy(u.begin(), u.end(), f.lfFaceName);
    return f;
}

// One job of the engine: starts it on src, writing into the folder out;
// returns the file it writes (the first piece for the cut).
struct Job {
    const char* name;
    std::function<std::string(const std::string& src, const std::string& out)> start;
    // What it needs of a source: sound (the sound jobs) or pictures.
    bool needsSound;
    // The output's length for a source of the given length in seconds.
    std::function<double(double)> length;
};

double Same(double s)
{
    return s;
}

const std::vector<Job>& Jobs()
{
    static const std::vector<Job> jobs = {
        {"volume",
         [](const std::string& src, const std::string& out) {
             A().engine.VideoAudioZoom(src, 150, out + "/volume.mp4");
             return out + "/volume.mp4";
         },
         true, Same},
        {"denoise",
         [](const std::string& src, const std::string& out) {
             A().Denoise(src, 2, out + "/denoise.mp4");
             return out + "/denoise.mp4";
         },
         true, Same},
        {"dub",
         [](const std::string& src, const std::string& out) {
             A().Dub(src, A().narration, 500, 1500, out + "/dub.mp4", out + "/dub.wav");
             return out + "/dub.mp4";
         },
         true, Same},
        {"music",
         [](const std::string& src, const std::string& out) {
             A().BgMusic(src, A().narration, 0, INT_MAX, true, 50, out + "/music.mp4", out + "/music.wav");
             return out + "/music.mp4";
         },
         true, Same},
        {"scale",
         [](const std::string& src, const std::string& out) {
             A().Scale(src, 320, 240, out + "/scale.mp4");
             return out + "/scale.mp4";
         },
         false, Same},
        {"transcode",
         [](const std::string& src, const std::string& out) {
             VideoInfo p;
             p.channels = 2;
             p.sampleRate = 22050;
             A().Transcode(src, out + "/transcode.mp4", p);
             return out + "/transcode.mp4";
         },
         false, Same},
        {"watermark",
         [](const std::string& src, const std::string& out) {
             WaterMarkItem m;
             m.text = "水印";
             m.font = Font();
             m.colour = RGB(255, 255, 255);
             m.x = 4;
             m.y = 4;
             m.width = 40;
             m.height = 20;
             A().WaterMark(src, {m}, out + "/watermark.mp4");
             return out + "/watermark.mp4";
         },
         false, Same},
        {"subtitle",
         [](const std::string& src, const std::string& out) {
             SubtitleItem s;
             s.text = "字幕";
             s.font = Font();
             s.colour = RGB(255, 255, 0);
             s.startMs = 0;
             s.endMs = 1000;
             A().Subtitle(src, {s}, out + "/subtitle.mp4");
             return out + "/subtitle.mp4";
         },
         false, Same},
        {"cut",
         [](const std::string& src, const std::string& out) {
             A().engine.VideoCut(src, {1000}, out);
             return Cut::PieceName(src, out, 0);
         },
         false, [](double) { return 1.0; }},
        {"delete",
         [](const std::string& src, const std::string& out) {
             A().Delete(src, {0, 500, 1000, INT_MAX}, out + "/delete.mp4");
             return out + "/delete.mp4";
         },
         false, [](double s) { return s - 0.5; }},
        {"merge",
         [](const std::string& src, const std::string& out) {
             A().engine.VideoMerge({src, src}, out + "/merge.mp4");
             return out + "/merge.mp4";
         },
         false, [](double s) { return 2 * s; }},
        {"cover",
         [](const std::string& src, const std::string& out) {
             A().Cover(src, A().picture, 1, "", 0, out + "/cover.mp4");
             return out + "/cover.mp4";
         },
         false, [](double s) { return s + 1; }},
    };
    return jobs;
}

// The engine's notes on pending work files.
std::vector<std::string> WorkNotes()
{
    std::vector<std::string> notes;
    for (const std::string& n : ListDir(GetExeDirA() + "Temp"))
        if (n.rfind("tavEdit-work-", 0) == 0)
            notes.push_back(n);
    return notes;
}

// Serves the window's events until it has a report.
bool WaitFirstReport(const ProgressWindow& w, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (w.reports.empty() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !w.reports.empty();
}

class ClipTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(A().ok); }
};

// A stop ends every job at once: the tool run is ended, the in-process
// loops leave, nothing is written and no work file stays behind.
TEST_F(ClipTest, StopEndsEveryJobWithoutOutputOrWorkFiles)
{
    // Long enough that no job is done before the stop reaches it.
    const std::string src = A().dir + "/long.mp4";
    ClipSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.rate = 15;
    spec.seconds = 90;
    ASSERT_TRUE(MakeClip(src, spec));
    for (const Job& job : Jobs()) {
        SCOPED_TRACE(job.name);
        const std::string out = MakeTempDir();
        ProgressWindow w;
        A().engine.SetCurHwnd(w.Hwnd());
        job.start(src, out);
        // Under way: its first report has been made.
        ASSERT_TRUE(WaitFirstReport(w, 20000));
        const auto t0 = std::chrono::steady_clock::now();
        A().engine.Stop();
        const auto took = std::chrono::steady_clock::now() - t0;
        // Far below the job's own time (the tool's statistics give the figure: bench/engine).
        EXPECT_LT(took, std::chrono::seconds(5));
        ASSERT_TRUE(w.WaitCompletions(1, 5000));
        EXPECT_EQ(w.reports.back().lp, 1);
        EXPECT_TRUE(ListDir(out).empty()) << ListDir(out).front();
        EXPECT_TRUE(WorkNotes().empty());
    }
}

} // namespace

namespace {

// Seconds of the file (format), of its first picture and sound streams;
// -1 where there is none.
struct Lengths {
    double file = -1;
    double picture = -1;
    double sound = -1;
    int width = 0; // as shown (turned by a display matrix)
    int height = 0;
};

double Number(const std::string& text)
{
    try {
        return text.empty() || text == "N/A" ? -1 : std::stod(text);
    } catch (...) {
        return -1;
    }
}

// One probe of the file: "key=value|..." lines, a stream's or the format's each.
Lengths Measure(const std::string& path)
{
    const std::string out = test_support::ProgramOutput(
        {"/usr/bin/ffprobe", "-v", "error", "-show_entries",
         "format=duration:stream=codec_type,width,height,duration:stream_side_data=rotation", "-of", "compact=p=0",
         "file:" + path});
    Lengths l;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos)
            end = out.size();
        std::map<std::string, std::string> v;
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        std::size_t f = 0;
        while (f < line.size()) {
            std::size_t bar = line.find('|', f);
            if (bar == std::string::npos)
                bar = line.size();
            const std::string field = line.substr(f, bar - f);
            const std::size_t eq = field.find('=');
            if (eq != std::string::npos)
                v[field.substr(0, eq)] = field.substr(eq + 1);
            f = bar + 1;
        }
        const std::string type = v.count("codec_type") ? v["codec_type"] : "";
        if (type == "video" && l.picture < 0) {
            l.picture = Number(v["duration"]);
            l.width = static_cast<int>(Number(v["width"]));
            l.height = static_cast<int>(Number(v["height"]));
            if (std::lround(std::fabs(Number(v["rotation"]))) % 180 == 90)
                std::swap(l.width, l.height);
        } else if (type == "audio" && l.sound < 0) {
            l.sound = Number(v["duration"]);
        } else if (type.empty() && v.count("duration")) {
            l.file = Number(v["duration"]);
        }
    }
    return l;
}

// A source clip of the table.
struct Source {
    const char* name;
    std::function<bool(const std::string& path)> make;
    std::string file; // file name in the fixture's folder
    bool pictures = true;
    bool sound = true;
    double fps = 10; // the output's frame rate
    int width = 160; // upright, as shown, encoded
    int height = 120;
    int ownWidth = 0; // as the file has it, when the jobs that copy pictures keep another size
    int ownHeight = 0;
};

std::vector<Source> Sources()
{
    auto clip = [](ClipSpec spec) { return [spec](const std::string& path) { return MakeClip(path, spec); }; };
    ClipSpec odd;
    odd.width = 161;
    odd.height = 121;
    odd.pixFmt = "yuv444p";
    ClipSpec mute;
    mute.acodec.clear();
    std::vector<Source> s;
    // 25 pictures a second for 4 s, then 6.25, as a phone writes when the
    // light drops; the sound goes on to the end.
    s.push_back({"variable rate",
                 [](const std::string& path) {
                     return Tool({"-loglevel",   "error",
                                  "-f",          "lavfi",
                                  "-i",          "testsrc2=size=160x120:rate=25:duration=10",
                                  "-f",          "lavfi",
                                  "-i",          "sine=frequency=440:sample_rate=22050:duration=10",
                                  "-vf",         "select='if(lt(n,100),1,not(mod(n,4)))'",
                                  "-fps_mode",   "passthrough",
                                  "-c:v",        "libx264",
                                  "-preset",     "ultrafast",
                                  "-pix_fmt",    "yuv420p",
                                  "-c:a",        "aac",
                                  "file:" + path}) == 0;
                 },
                 "vfr.mp4", true, true, 25});
    // A phone's clip held upright: stored 160x120, shown 120x160.
    s.push_back({"rotated",
                 [](const std::string& path) {
                     const std::string stored = path + ".stored.mp4";
                     return MakeClip(stored) && Tool({"-loglevel", "error", "-i", "file:" + stored, "-c", "copy",
                                                      "-metadata:s:v:0", "rotate=90", "file:" + path}) == 0;
                 },
                 "rotated.mp4", true, true, 10, 120, 160});
    s.push_back({"odd size", clip(odd), "odd.mp4", true, true, 10, 160, 120, 161, 121});
    s.push_back({"no sound", clip(mute), "mute.mp4", true, false});
    s.push_back({"sound only",
                 [](const std::string& path) {
                     return Tool({"-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a",
                                  "aac", "-ar", "22050", "-ac", "2", "file:" + path}) == 0;
                 },
                 "sound.mp4", false, true});
    s.push_back({"long name", clip({}), std::string(245, 'n') + ".mp4"});
    return s;
}

// A file's pictures as a player shows them at 25 a second (each held until
// the next one's time), as planar 4:2:0 bytes; empty when it cannot be decoded.
std::vector<std::string> ShownAt25(const std::string& path, int width, int height)
{
    const std::string raw = MakeTempDir() + "/shown.yuv";
    if (Tool({"-loglevel", "error", "-i", "file:" + path, "-map", "0:v:0", "-vf", "fps=25", "-f", "rawvideo",
              "-pix_fmt", "yuv420p", "file:" + raw}) != 0)
        return {};
    const std::string bytes = ReadFile(raw);
    const std::size_t size = static_cast<std::size_t>(width) * height * 3 / 2;
    std::vector<std::string> pictures;
    for (std::size_t at = 0; at + size <= bytes.size(); at += size)
        pictures.push_back(bytes.substr(at, size));
    return pictures;
}

double Psnr(const std::string& a, const std::string& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        sum += d * d;
    }
    return sum == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / sum);
}

// The frame jobs on a clip whose rate drops from 25 to 6.25 pictures a
// second: shown at the declared rate, every picture of the output is the
// source's picture of that time, held until the next one's, and never one
// shown before its time.
TEST_F(ClipTest, VariableRatePicturesShowAtTheirOwnTimes)
{
    const Source vfr = Sources().front();
    const std::string src = A().dir + "/shown-" + vfr.file;
    ASSERT_TRUE(vfr.make(src));
    const std::vector<std::string> source = ShownAt25(src, vfr.width, vfr.height);
    ASSERT_GE(source.size(), 249u);
    struct Case {
        const char* job;
        // The source's picture (at 25 a second) shown at output slot n.
        std::function<long(long)> from;
        long length;
    };
    // The source lasts 250 slots (its sound's 10 s).
    const long all = static_cast<long>(source.size());
    const Case cases[] = {
        // 0..0.5 s and 1 s to the end kept.
        {"delete", [](long n) { return n < 13 ? n : n + 12; }, 238},
        {"merge", [](long n) { return n % 250; }, 500},
        // The second piece: the pictures after 1 s, the sound from 1 s.
        {"cut", [](long n) { return n + 26; }, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        const std::string out = MakeTempDir();
        ProgressWindow w;
        std::string dst;
        const Job& job =
            *std::find_if(Jobs().begin(), Jobs().end(), [&](const Job& j) { return std::string(j.name) == c.job; });
        ASSERT_EQ(A().engine.RunJob(w, [&] { dst = job.start(src, out); }), 0);
        if (std::string(c.job) == "cut")
            dst = Cut::PieceName(src, out, 1);
        const std::vector<std::string> shown = ShownAt25(dst, vfr.width, vfr.height);
        EXPECT_NEAR(static_cast<double>(shown.size()), static_cast<double>(c.length), 1.0);
        int wrong = 0;
        for (long n = 0; n < static_cast<long>(shown.size()) && c.from(n) < all; ++n) {
            // A neighbouring picture of the test pattern scores below 20 dB.
            const double db = Psnr(shown[static_cast<std::size_t>(n)], source[static_cast<std::size_t>(c.from(n))]);
            if (db < 30 && ++wrong <= 3)
                ADD_FAILURE() << "slot " << n << " shows another picture than source slot " << c.from(n) << " (" << db
                              << " dB)";
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Pictures of a constant-rate source are encoded as the writer encodes them
// (B pictures and all); only a source whose pictures leave gaps is encoded
// in display order.
TEST(EvenlyTimed, FrameCountAgainstLengthAtTheDeclaredRate)
{
    struct Case {
        int frames;
        long long ms;
        double fps;
        bool even;
    } cases[] = {
        {250, 10000, 25, true},     // constant rate
        {251, 10000, 25, true},     // one picture over, as rounding gives
        {137, 10000, 25, false},    // the rate dropped
        {89900, 3600000, 25, true}, // within 1 % over an hour
        {0, 10000, 25, false},      // count unknown: cannot tell
        {250, 0, 25, false},        // length unknown
    };
    for (const Case& c : cases) {
        StreamInfo info;
        info.frameCount = c.frames;
        info.durationMs = c.ms;
        info.fps = c.fps;
        EXPECT_EQ(EvenlyTimed(info), c.even) << c.frames << " pictures in " << c.ms << " ms";
    }
}

TEST_F(ClipTest, OnlyAVariableRateSourceIsEncodedWithoutBPictures)
{
    for (const Source& source : {Sources()[0], Sources()[2]}) { // variable rate; odd size (encoded whole)
        SCOPED_TRACE(source.name);
        const std::string src = A().dir + "/b-" + source.file;
        ASSERT_TRUE(source.make(src));
        const std::string out = MakeTempDir();
        ProgressWindow w;
        std::string dst;
        const Job& job =
            *std::find_if(Jobs().begin(), Jobs().end(), [](const Job& j) { return std::string(j.name) == "delete"; });
        ASSERT_EQ(A().engine.RunJob(w, [&] { dst = job.start(src, out); }), 0);
        const std::string reorder =
            test_support::ProgramOutput({"/usr/bin/ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                         "stream=has_b_frames", "-of", "csv=p=0", "file:" + dst});
        EXPECT_EQ(Number(reorder) > 0, std::string(source.name) != "variable rate") << reorder;
    }
}

// Every job on every kind of source: a whole output of the right length,
// picture and sound ending together at the size the teacher sees, or a
// failure with nothing written where the job cannot apply.
TEST_F(ClipTest, EveryJobTakesEveryKindOfClip)
{
    for (const Source& source : Sources()) {
        const std::string src = A().dir + "/" + source.file;
        ASSERT_TRUE(source.make(src)) << source.name;
        const Lengths own = Measure(src);
        const double length = own.file;
        ASSERT_GT(length, 0) << source.name;
        for (const Job& job : Jobs()) {
            SCOPED_TRACE(std::string(source.name) + ", " + job.name);
            const std::string out = MakeTempDir();
            ProgressWindow w;
            std::string dst;
            const LPARAM result = A().engine.RunJob(w, [&] { dst = job.start(src, out); });
            const bool applies = job.needsSound ? source.sound : source.pictures;
            if (!applies) {
                EXPECT_EQ(result, 1);
                EXPECT_TRUE(ListDir(out).empty());
                continue;
            }
            ASSERT_EQ(result, 0);
            const Lengths l = Measure(dst);
            const double frame = 1.0 / source.fps;
            EXPECT_NEAR(l.file, job.length(length), 1.5 * frame);
            if (source.pictures) {
                EXPECT_GT(l.picture, 0);
                const bool scaled = std::string(job.name) == "scale";
                // The sound jobs copy the pictures.
                const bool copied = job.needsSound && source.ownWidth > 0;
                EXPECT_EQ(l.width, scaled ? 320 : copied ? source.ownWidth : source.width);
                EXPECT_EQ(l.height, scaled ? 240 : copied ? source.ownHeight : source.height);
            } else {
                EXPECT_LT(l.picture, 0);
            }
            // The transcode gives a picture without sound a silent track.
            if (source.sound || std::string(job.name) == "transcode") {
                ASSERT_GT(l.sound, 0);
                if (job.needsSound) {
                    // The sound jobs copy the pictures as they are.
                    EXPECT_NEAR(l.picture, own.picture, 1e-3);
                    EXPECT_NEAR(l.sound, own.sound, 0.05);
                } else if (l.picture > 0) {
                    EXPECT_NEAR(l.sound, l.picture, 0.05);
                }
            } else {
                EXPECT_LT(l.sound, 0);
            }
        }
    }
}

} // namespace
