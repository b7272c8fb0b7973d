#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CallerTokens.h"
#include "RecordStates.h"
#include "SysMessages.h"
#include "TestWindows.h"
#include "messages/Messages.h"
#include "process/Process.h"
#include "tavRecordApi.h"
#include "sound/PulseCapture.h"
#include "tests/support/EventWait.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Wait.h"

// Whole recordings through the module's exports, checked with the ffmpeg
// tool: an X display and a sound server whose default sink is a null sink.
namespace {

using test_support::ProgramOutput;

struct Api {
    void* lib = nullptr;
#define M(name) name##_t* name = nullptr;
    M(tavRecord_Init)
    M(tavRecord_Release)
    M(tavRecord_SetMainHwnd)
    M(tavRecord_Video_SetState)
    M(tavRecord_Audio_SetState)
    M(tavRecord_SetFps)
    M(tavRecord_SetAudioType)
    M(tavRecord_SetRect)
    M(tavRecord_SetName)
    M(tavRecord_SetAudioEnable)
    M(tavRecord_GetSoundSize)
#undef M
    bool Load()
    {
        lib = dlopen(TAV_BIN_DIR "/libtavRecord.so", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return false;
#define B(name) name = reinterpret_cast<name##_t*>(dlsym(lib, #name));
        B(tavRecord_Init)
        B(tavRecord_Release)
        B(tavRecord_SetMainHwnd)
        B(tavRecord_Video_SetState)
        B(tavRecord_Audio_SetState)
        B(tavRecord_SetFps)
        B(tavRecord_SetAudioType)
        B(tavRecord_SetRect)
        B(tavRecord_SetName)
        B(tavRecord_SetAudioEnable)
        B(tavRecord_GetSoundSize)
#undef B
        return tavRecord_Init && tavRecord_GetSoundSize;
    }
};

// Receives the recorder's error reports.
class MainWindow : public plat::MsgTarget {
public:
    std::vector<std::string> errors;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == WM_RECORD_ERROR && wp == tav_record::kOutputFailed)
            errors.emplace_back(reinterpret_cast<const char*>(lp));
        return 0;
    }
};

// "key=value" lines of one ffprobe stream.
std::map<std::string, std::string> Stream(const std::string& file, const char* which)
{
    std::map<std::string, std::string> m;
    std::istringstream in(
        ProgramOutput({FFPROBE_PATH, "-v", "error", "-select_streams", which, "-count_packets", "-show_entries",
                       "stream=codec_name,width,height,r_frame_rate,duration,nb_read_packets,sample_rate,"
                       "channels",
                       "-of", "default=nw=1", file}));
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos)
            m[line.substr(0, eq)] = line.substr(eq + 1);
    return m;
}

double Num(const std::map<std::string, std::string>& m, const char* key)
{
    auto it = m.find(key);
    return it == m.end() ? -1 : std::atof(it->second.c_str());
}

// Plays a sine tone into the default sink until stopped. It is ready once a
// stream of the sink's monitor hears its first loud block: a sink that was
// idle first plays out the silence it had rendered ahead, and until then no
// monitor stream, the recorder's among them, carries the tone. The test's
// own monitor stream stays open with the tone, so the sink keeps playing.
class Tone {
public:
    explicit Tone(int hz)
    {
        std::string error;
        monitor_.Open(
            plat::PulseCapture::Device::SystemSound, 44100, 2,
            [this](const void* data, std::size_t bytes, std::chrono::steady_clock::time_point) {
                const auto* s = static_cast<const std::int16_t*>(data);
                for (std::size_t i = 0; i < bytes / 2; i += 2)
                    if (std::abs(s[i]) > 3000) {
                        loud_.store(true);
                        return;
                    }
            },
            &error);
        plat::SpawnProcess({FFMPEG_PATH, "-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                            "sine=frequency=" + std::to_string(hz) + ":sample_rate=44100:duration=30", "-f", "pulse",
                            "tone"},
                           false, &child_);
        heard_ = test_support::WaitFor([this] { return loud_.load(); }, 15000);
    }
    ~Tone()
    {
        if (child_.pid > 0) {
            kill(child_.pid, SIGTERM);
            plat::WaitProcess(child_.pid);
        }
    }
    // Whether the sink's monitor carries the tone.
    bool Heard() const { return heard_; }

private:
    std::atomic<bool> loud_{false};
    bool heard_ = false;
    plat::ChildProcess child_;
    plat::PulseCapture monitor_; // closed first, while what it writes lives
};

// Lets a recording run: a length the file must hold, not a wait for
// something to happen.
void RecordFor(std::chrono::milliseconds length)
{
    std::this_thread::sleep_for(length);
}

// The tone's frequency by zero crossings, counted only in 10-ms windows that
// carry sound: a busy server may leave gaps of silence, which are not a wrong
// pitch. Also returns the share of the range that carried sound.
struct ToneMeasure {
    double hz = 0, loud = 0;
};
ToneMeasure MeasureTone(const std::int16_t* s, std::size_t from, std::size_t to)
{
    constexpr std::size_t window = 220;
    std::size_t loudSamples = 0;
    int crossings = 0;
    for (std::size_t w = std::max<std::size_t>(from, 1); w + window <= to; w += window) {
        double energy = 0;
        int c = 0;
        for (std::size_t i = w; i < w + window; ++i) {
            energy += double(s[i]) * s[i];
            c += (s[i - 1] < 0) != (s[i] < 0);
        }
        if (std::sqrt(energy / window) > 1000.0) {
            loudSamples += window;
            crossings += c;
        }
    }
    ToneMeasure m;
    if (loudSamples > 0)
        m.hz = crossings / 2.0 / (double(loudSamples) / 22050);
    m.loud = double(loudSamples) / double(to - from);
    return m;
}

double Since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Where a box first appears in a file (npos when it does not).
std::size_t BoxAt(const std::string& file, const char* box)
{
    std::ifstream in(file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), {});
    return data.find(box);
}

// Resident memory of this process in MiB.
double ResidentMiB()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

class RecordEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::App<QCoreApplication>(); }
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !std::getenv("TAV_TEST_SOUND"))
            GTEST_SKIP() << "needs an X11 display and the test sound server (TAV_TEST_SOUND)";
        ASSERT_TRUE(api.Load());
        ASSERT_EQ(api.tavRecord_Init(tav_token::kRecord), 0);
        api.tavRecord_SetMainHwnd(main.Hwnd());
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(windows.Ok());
        windows.WarpPointer(2, 2);
    }
    void TearDown() override
    {
        if (api.tavRecord_Release)
            api.tavRecord_Release();
    }
    std::string Path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }

    static Api api;
    MainWindow main;
    QTemporaryDir dir;
    TestWindows windows;
};
Api RecordEndToEnd::api;

} // namespace

TEST_F(RecordEndToEnd, KnownPictureAndToneMakeTheRightFile)
{
    const auto w = windows.Create(1500, 760, 320, 240, 0x20C040, false);
    Tone tone(1000);
    ASSERT_TRUE(tone.Heard()) << "the sink's monitor does not carry the tone";
    const std::string out = Path("tone.mp4");
    api.tavRecord_SetAudioEnable(true);
    api.tavRecord_SetAudioType(1); // system sound: the null sink's monitor
    api.tavRecord_SetFps(15);
    api.tavRecord_SetRect(RECT{1500, 760, 1820, 1000}, false);
    api.tavRecord_SetName(out.c_str());
    // The prepare returns with the sound source reading the monitor, which
    // already carries the tone.
    ASSERT_EQ(api.tavRecord_Video_SetState(1), 0);
    api.tavRecord_Video_SetState(0);
    const auto started = std::chrono::steady_clock::now();
    RecordFor(std::chrono::milliseconds(2500));
    const double recorded = Since(started); // what the file should hold
    api.tavRecord_Video_SetState(4);
    EXPECT_TRUE(main.errors.empty());

    const auto v = Stream(out, "v:0");
    const auto a = Stream(out, "a:0");
    EXPECT_EQ(v.at("codec_name"), "h264");
    EXPECT_EQ(Num(v, "width"), 320);
    EXPECT_EQ(Num(v, "height"), 240);
    EXPECT_EQ(v.at("r_frame_rate"), "15/1");
    EXPECT_NEAR(Num(v, "duration"), recorded, 0.3);
    EXPECT_NEAR(Num(v, "nb_read_packets"), recorded * 15, 5);
    EXPECT_EQ(a.at("codec_name"), "aac");
    EXPECT_EQ(Num(a, "sample_rate"), 22050);
    EXPECT_EQ(Num(a, "channels"), 2);
    EXPECT_NEAR(Num(a, "duration"), Num(v, "duration"), 0.2); // the sound encoder's priming included
    // Handed on as an ordinary file: its index in front, no fragments, and
    // the recording's marker gone.
    EXPECT_LT(BoxAt(out, "moov"), BoxAt(out, "mdat"));
    EXPECT_EQ(BoxAt(out, "moof"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out + ".recording")));

    // The picture: the window's colour in the middle of a frame.
    const std::string rgb = ProgramOutput({FFMPEG_PATH, "-nostdin", "-v", "error", "-ss", "1", "-i", out, "-frames:v",
                                           "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(rgb.size(), 320u * 240 * 3);
    const auto* px = reinterpret_cast<const unsigned char*>(rgb.data()) + (120 * 320 + 160) * 3;
    EXPECT_NEAR(px[0], 0x20, 12);
    EXPECT_NEAR(px[1], 0xC0, 12);
    EXPECT_NEAR(px[2], 0x40, 12);

    // The sound: not silent, and the tone's frequency by zero crossings.
    const std::string pcm = ProgramOutput(
        {FFMPEG_PATH, "-nostdin", "-v", "error", "-i", out, "-ac", "1", "-ar", "22050", "-f", "s16le", "-"});
    const auto* s = reinterpret_cast<const std::int16_t*>(pcm.data());
    const std::size_t n = pcm.size() / 2;
    ASSERT_GT(n, 22050u);
    const auto heard = MeasureTone(s, n / 3, 2 * n / 3);
    EXPECT_GT(heard.loud, 0.5);
    EXPECT_NEAR(heard.hz, 1000.0, 25.0);
    windows.Destroy(w);
}

TEST_F(RecordEndToEnd, PauseAndResumeLeaveNoGap)
{
    const std::string out = Path("pause.mp4");
    api.tavRecord_SetAudioEnable(false); // a silent track, paced by the clock
    api.tavRecord_SetFps(15);
    api.tavRecord_SetRect(RECT{0, 0, 160, 120}, false);
    api.tavRecord_SetName(out.c_str());
    ASSERT_EQ(api.tavRecord_Video_SetState(1), 0);
    api.tavRecord_Video_SetState(0);
    const auto started = std::chrono::steady_clock::now();
    RecordFor(std::chrono::milliseconds(1000));
    double running = Since(started);
    api.tavRecord_Video_SetState(2);
    RecordFor(std::chrono::milliseconds(1000)); // paused
    api.tavRecord_Video_SetState(3);
    const auto resumed = std::chrono::steady_clock::now();
    RecordFor(std::chrono::milliseconds(1000));
    running += Since(resumed);
    api.tavRecord_Video_SetState(4);
    api.tavRecord_SetAudioEnable(true);

    const auto v = Stream(out, "v:0");
    const auto a = Stream(out, "a:0");
    EXPECT_NEAR(Num(v, "duration"), running, 0.25);           // the paused second is not in the file
    EXPECT_NEAR(Num(a, "duration"), Num(v, "duration"), 0.2); // the sound encoder's priming included
    // Picture times run on without a jump.
    std::istringstream in(ProgramOutput({FFPROBE_PATH, "-v", "error", "-select_streams", "v:0", "-show_entries",
                                         "packet=pts_time", "-of", "csv=p=0", out}));
    std::vector<double> pts;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            pts.push_back(std::atof(line.c_str()));
    std::sort(pts.begin(), pts.end());
    ASSERT_GT(pts.size(), 20u);
    for (std::size_t i = 1; i < pts.size(); ++i)
        EXPECT_LT(pts[i] - pts[i - 1], 0.1) << "at " << pts[i];
}

TEST_F(RecordEndToEnd, OutputThatCannotBeOpenedPostsTheError)
{
    struct Case {
        std::string name;
    } cases[] = {{Path("missing/folder/x.mp4")}, {Path("x.unknownext")}};
    for (const auto& c : cases) {
        main.errors.clear();
        api.tavRecord_SetRect(RECT{0, 0, 160, 120}, false);
        api.tavRecord_SetName(c.name.c_str());
        EXPECT_EQ(api.tavRecord_Video_SetState(1), -1) << c.name;
        test_support::WaitUntil([&] { return !main.errors.empty(); }, 5000);
        ASSERT_EQ(main.errors.size(), 1u) << c.name;
        EXPECT_EQ(main.errors[0].rfind("打开录制文件失败，失败代码 -", 0), 0u) << main.errors[0];
        // Start and stop after the failed prepare do nothing harmful.
        EXPECT_EQ(api.tavRecord_Video_SetState(0), 0);
        EXPECT_EQ(api.tavRecord_Video_SetState(4), 0);
        test_support::ServeFor(50); // no second report may come
        EXPECT_EQ(main.errors.size(), 1u);
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("missing"))));
}

TEST_F(RecordEndToEnd, SoundOnlyMeterAndWaveOfWhatWasKept)
{
    Tone tone(440);
    ASSERT_TRUE(tone.Heard()) << "the sink's monitor does not carry the tone";
    api.tavRecord_SetAudioType(1);
    api.tavRecord_SetName(nullptr);
    api.tavRecord_Audio_SetState(0); // the meter
    int level = 0;
    test_support::WaitFor([&] { return (level = api.tavRecord_GetSoundSize()) > 1; }, 15000);
    EXPECT_GT(level, 1);
    EXPECT_LE(level, 99);
    const std::string wav = Path("kept.wav");
    api.tavRecord_SetName(wav.c_str()); // kept from now on
    const auto kept = std::chrono::steady_clock::now();
    RecordFor(std::chrono::milliseconds(1500));
    const double recorded = Since(kept);
    api.tavRecord_Audio_SetState(4);
    const auto a = Stream(wav, "a:0");
    EXPECT_EQ(a.at("codec_name"), "pcm_s16le");
    EXPECT_EQ(Num(a, "sample_rate"), 22050);
    EXPECT_EQ(Num(a, "channels"), 2);
    EXPECT_NEAR(Num(a, "duration"), recorded, 0.25);

    // A name that a video recording takes later is never written as WAV.
    const std::string mp4 = Path("video.mp4");
    api.tavRecord_SetName(nullptr);
    api.tavRecord_Audio_SetState(0);
    api.tavRecord_SetName(mp4.c_str());
    api.tavRecord_SetAudioEnable(false);
    api.tavRecord_SetRect(RECT{0, 0, 160, 120}, false);
    ASSERT_EQ(api.tavRecord_Video_SetState(1), 0);
    api.tavRecord_Video_SetState(0);
    RecordFor(std::chrono::milliseconds(600));
    api.tavRecord_Video_SetState(4);
    api.tavRecord_Audio_SetState(4);
    api.tavRecord_SetAudioEnable(true);
    EXPECT_EQ(Stream(mp4, "v:0").at("codec_name"), "h264");
}

TEST_F(RecordEndToEnd, SoundSourceThatCannotStartIsReportedAndSilenceNeedsNoDevice)
{
    // No sound server for this process from here on.
    const char* server = std::getenv("PULSE_SERVER");
    const std::string saved = server ? server : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/tav-no-sound", 1);
    main.errors.clear();
    const std::string out = Path("nosound.mp4");
    api.tavRecord_SetAudioEnable(true);
    api.tavRecord_SetAudioType(0);
    api.tavRecord_SetRect(RECT{0, 0, 160, 120}, false);
    api.tavRecord_SetName(out.c_str());
    EXPECT_EQ(api.tavRecord_Video_SetState(1), -1);
    test_support::WaitUntil([&] { return !main.errors.empty(); }, 5000);
    ASSERT_EQ(main.errors.size(), 1u);
    EXPECT_EQ(main.errors[0].rfind("无法启动录音设备", 0), 0u) << main.errors[0];
    api.tavRecord_Video_SetState(4);

    // With the sound switched off the recording works without the server.
    main.errors.clear();
    api.tavRecord_SetAudioEnable(false);
    ASSERT_EQ(api.tavRecord_Video_SetState(1), 0);
    api.tavRecord_Video_SetState(0);
    const auto started = std::chrono::steady_clock::now();
    RecordFor(std::chrono::milliseconds(1200));
    const double recorded = Since(started);
    api.tavRecord_Video_SetState(4);
    api.tavRecord_SetAudioEnable(true);
    if (saved.empty())
        unsetenv("PULSE_SERVER");
    else
        setenv("PULSE_SERVER", saved.c_str(), 1);
    test_support::ServeFor(50); // no report may come
    EXPECT_TRUE(main.errors.empty());
    const auto a = Stream(out, "a:0");
    EXPECT_EQ(a.at("codec_name"), "aac");
    EXPECT_NEAR(Num(a, "duration"), recorded, 0.2);
    EXPECT_NEAR(Num(Stream(out, "v:0"), "duration"), recorded, 0.2);
}

TEST_F(RecordEndToEnd, OutputThatCannotTakeTheHeaderOrTheDataIsReported)
{
    struct Case {
        const char* name;
        bool full;        // the disk is full from the start, else once the header is written
        const char* text; // what the teacher reads first
    } cases[] = {
        {"full.mp4", true, "打开录制文件失败"},   // /dev/full takes not even the header
        {"small.mp4", false, "写入录制文件失败"}, // the disk fills up while recording
    };
    ASSERT_EQ(symlink("/dev/full", Path("full.mp4").c_str()), 0);
    signal(SIGXFSZ, SIG_IGN); // a write over the limit fails instead of ending the process
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    for (const auto& c : cases) {
        main.errors.clear();
        const std::string out = Path(c.name);
        api.tavRecord_SetAudioEnable(false);
        api.tavRecord_SetFps(25);
        api.tavRecord_SetRect(RECT{0, 0, 640, 480}, false);
        api.tavRecord_SetName(out.c_str());
        if (api.tavRecord_Video_SetState(1) == 0) {
            ASSERT_FALSE(c.full);
            // No file may grow by more than a few hundred bytes from here on.
            rlimit lim = saved;
            lim.rlim_cur = std::min<rlim_t>(QFileInfo(QString::fromStdString(out)).size() + 256, saved.rlim_max);
            setrlimit(RLIMIT_FSIZE, &lim);
            api.tavRecord_Video_SetState(0);
            RecordFor(std::chrono::milliseconds(1000));
        }
        api.tavRecord_Video_SetState(4); // the trailer cannot be written either
        setrlimit(RLIMIT_FSIZE, &saved);
        test_support::WaitUntil([&] { return !main.errors.empty(); }, 5000);
        ASSERT_EQ(main.errors.size(), 1u) << c.name;
        EXPECT_EQ(main.errors[0].rfind(c.text, 0), 0u) << main.errors[0];
        // What reached the disk is kept, its marker lets the next start finish it.
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(out + ".recording")), !c.full) << c.name;
    }
    api.tavRecord_SetAudioEnable(true);
}

TEST_F(RecordEndToEnd, RecorderKilledAfterTenSecondsLeavesAFileThatPlays)
{
    const auto w = windows.Create(1500, 760, 320, 240, 0x2040C0, false);
    Tone tone(1000);
    ASSERT_TRUE(tone.Heard()) << "the sink's monitor does not carry the tone";
    const std::string out = Path("killed.mp4");
    plat::ChildProcess child;
    ASSERT_TRUE(plat::SpawnProcess({RECORD_CHILD, out, "1500", "760", "320", "240"}, true, &child));
    std::string said;
    char c;
    while (said.find("recording\n") == std::string::npos && read(child.outputFd, &c, 1) == 1)
        said += c;
    ASSERT_NE(said.find("recording\n"), std::string::npos) << said;
    // Ten seconds from the first fragment on disk: a busy machine may start the pictures late.
    const qint64 header = QFileInfo(QString::fromStdString(out)).size();
    test_support::WaitFor([&] { return QFileInfo(QString::fromStdString(out)).size() > header; }, 10000);
    RecordFor(std::chrono::seconds(10));
    kill(child.pid, SIGKILL);
    close(child.outputFd);
    plat::WaitProcess(child.pid);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(out + ".recording"))) << "the marker tells the next start";

    // The first eight seconds decode without a single error.
    EXPECT_EQ(ProgramOutput({FFMPEG_PATH, "-nostdin", "-v", "error", "-i", out, "-t", "8", "-f", "null", "-"}), "");
    const auto v = Stream(out, "v:0");
    EXPECT_EQ(v.at("codec_name"), "h264");
    EXPECT_GE(Num(v, "nb_read_packets"), 8 * 15);
    // Picture: the window's colour at eight seconds.
    const std::string rgb = ProgramOutput({FFMPEG_PATH, "-nostdin", "-v", "error", "-i", out, "-ss", "7.9", "-frames:v",
                                           "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(rgb.size(), 320u * 240 * 3);
    const auto* px = reinterpret_cast<const unsigned char*>(rgb.data()) + (120 * 320 + 160) * 3;
    EXPECT_NEAR(px[0], 0x20, 12);
    EXPECT_NEAR(px[1], 0x40, 12);
    EXPECT_NEAR(px[2], 0xC0, 12);
    // Sound: eight seconds of it, and the tone in its last second.
    const std::string pcm = ProgramOutput(
        {FFMPEG_PATH, "-nostdin", "-v", "error", "-i", out, "-ac", "1", "-ar", "22050", "-f", "s16le", "-"});
    const auto* s = reinterpret_cast<const std::int16_t*>(pcm.data());
    ASSERT_GE(pcm.size() / 2, 8u * 22050);
    const auto heard = MeasureTone(s, 7 * 22050, 8 * 22050);
    EXPECT_GT(heard.loud, 0.5);
    EXPECT_NEAR(heard.hz, 1000.0, 25.0);
    windows.Destroy(w);
}

TEST_F(RecordEndToEnd, RateBeyondTheMachineIsClampedAndNeitherQueuesNorHoldsTheStop)
{
    const struct {
        int asked, taken;
    } rates[] = {{0, 1}, {-5, 1}, {1, 1}, {60, 60}, {61, 60}, {100000, 60}};
    for (const auto& r : rates)
        EXPECT_EQ(api.tavRecord_SetFps(r.asked), r.taken) << r.asked;

    // The highest rate: at times more than this machine converts and encodes.
    const std::string out = Path("fast.mp4");
    api.tavRecord_SetAudioEnable(false);
    api.tavRecord_SetFps(100000);
    api.tavRecord_SetRect(RECT{0, 0, 960, 540}, false);
    api.tavRecord_SetName(out.c_str());
    ASSERT_EQ(api.tavRecord_Video_SetState(1), 0);
    api.tavRecord_Video_SetState(0);
    const auto started = std::chrono::steady_clock::now();
    // The encoder takes its working memory in the first seconds.
    RecordFor(std::chrono::seconds(3));
    const double early = ResidentMiB();
    RecordFor(std::chrono::seconds(3));
    const double late = ResidentMiB();
    const double recorded = Since(started);
    const auto stop = std::chrono::steady_clock::now();
    api.tavRecord_Video_SetState(4);
    const double stopSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count();
    api.tavRecord_SetAudioEnable(true);
    EXPECT_LT(late - early, 40.0) << "pictures are not queued"; // queued: about 45 MiB a second
    EXPECT_LT(stopSeconds, 10.0) << "the stop is seen";         // a guard against a hang, not a timing
    const auto v = Stream(out, "v:0");
    EXPECT_EQ(v.at("r_frame_rate"), "60/1");
    EXPECT_NEAR(Num(v, "duration"), recorded, 0.5);
}

// Under the program's own toolbar a recording shows the desktop: the root's
// background colour, still and after the toolbar moved, then the wallpaper
// pixmap a desktop names, tiled from the screen's corner.
TEST_F(RecordEndToEnd, UnderTheToolbarTheRecordingShowsTheDesktop)
{
    auto run = [](const std::vector<std::string>& argv) {
        plat::ChildProcess child;
        return plat::SpawnProcess(argv, false, &child) ? plat::WaitProcess(child.pid) : -1;
    };
    ASSERT_EQ(run({XSETROOT, "-solid", "#3060A0"}), 0);
    // The toolbar's place and size, one of this process's windows.
    const auto toolbar = windows.Create(1800, 30, 92, 646, 0x00C000, true);
    const std::string out = Path("desktop.mp4");
    api.tavRecord_SetAudioEnable(false);
    api.tavRecord_SetFps(10);
    api.tavRecord_SetRect(RECT{1760, 16, 1920, 736}, false);
    api.tavRecord_SetName(out.c_str());
    ASSERT_EQ(api.tavRecord_Video_SetState(1), 0);
    api.tavRecord_Video_SetState(0);
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const double moved = Since(started);
    windows.Move(toolbar, 1820, 80);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const double papered = Since(started);
    // A wallpaper of 64 x 64 pixels, red then blue.
    const std::uint32_t pm = windows.SetWallpaper(64, 64, 0xC00000, 0x0000C0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    api.tavRecord_Video_SetState(4);
    api.tavRecord_SetAudioEnable(true);
    windows.ForgetWallpaper();
    windows.FreePixmap(pm);
    windows.Destroy(toolbar);
    run({XSETROOT, "-solid", "black"});
    EXPECT_TRUE(main.errors.empty());

    constexpr int kW = 160, kH = 720;
    auto frame = [&](double t) {
        return ProgramOutput({FFMPEG_PATH, "-nostdin", "-v", "error", "-ss", std::to_string(t), "-i", out, "-frames:v",
                              "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    };
    // The colour at a screen point, within the encoder's error.
    auto near = [&](const std::string& rgb, int x, int y, std::uint32_t want) {
        if (rgb.size() != std::size_t(kW) * kH * 3)
            return ::testing::AssertionFailure() << "no frame";
        const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + ((y - 16) * kW + (x - 1760)) * 3;
        const int c[3] = {int(want >> 16), int((want >> 8) & 0xFF), int(want & 0xFF)};
        for (int i = 0; i < 3; ++i)
            if (std::abs(p[i] - c[i]) > 16)
                return ::testing::AssertionFailure()
                       << "at " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        return ::testing::AssertionSuccess();
    };
    // Still: the root's colour under the toolbar and beside it.
    const std::string still = frame(moved / 2);
    for (const auto& [x, y] : {std::pair{1846, 300}, std::pair{1810, 40}, std::pair{1880, 660}, std::pair{1780, 300}})
        EXPECT_TRUE(near(still, x, y, 0x3060A0));
    // Moved: the new place and the strip it left show the desktop.
    const std::string after = frame((moved + papered) / 2);
    for (const auto& [x, y] : {std::pair{1866, 400}, std::pair{1810, 300}, std::pair{1900, 700}})
        EXPECT_TRUE(near(after, x, y, 0x3060A0));
    // The wallpaper, tiled from the screen's corner, under the toolbar
    // (only named on the root here: the bare root still shows its colour).
    const std::string paper = frame(papered + 1.1);
    EXPECT_TRUE(near(paper, 1840, 300, 0x0000C0));
    EXPECT_TRUE(near(paper, 1870, 300, 0xC00000));
    EXPECT_TRUE(near(paper, 1840, 700, 0x0000C0));
    EXPECT_TRUE(near(paper, 1776, 300, 0x3060A0));
}
