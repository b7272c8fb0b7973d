#include "EditTestUtil.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SysMessages.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace edittest {

void EnsureApp()
{
    test_support::App<QCoreApplication>();
}

namespace {
struct TempDirs {
    std::vector<std::string> dirs;
    ~TempDirs()
    {
        std::error_code ec;
        for (auto& d : dirs)
            fs::remove_all(d, ec);
    }
};
TempDirs gTempDirs;
} // namespace

std::string MakeTempDir()
{
    std::string pattern = (fs::temp_directory_path() / "tav-edit-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made)
        return {};
    gTempDirs.dirs.push_back(made);
    return made;
}

int Tool(const std::vector<std::string>& args, std::string* output)
{
    std::vector<std::string> argv{clips::Tool("ffmpeg"), "-nostdin", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    return clips::Run(argv, output);
}

double SoundRms(const std::string& path)
{
    const std::string raw = MakeTempDir() + "/sound.raw";
    if (Tool({"-loglevel", "error", "-i", "file:" + path, "-vn", "-ac", "1", "-f", "s16le", "file:" + raw}) != 0)
        return -1;
    const std::string data = ReadFile(raw);
    const size_t n = data.size() / 2;
    if (n == 0)
        return -1;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(data[2 * i]) |
                                                 (static_cast<unsigned char>(data[2 * i + 1]) << 8));
        sum += static_cast<double>(v) * v;
    }
    return std::sqrt(sum / static_cast<double>(n));
}

std::string Probe(const std::string& path, const std::string& selector, const std::string& entries)
{
    std::vector<std::string> argv{
        "/usr/bin/ffprobe",  "-v",  "error",       "-select_streams", selector, "-show_entries",
        "stream=" + entries, "-of", "compact=p=0", "file:" + path};
    std::string out = test_support::ProgramOutput(argv);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

LRESULT ProgressWindow::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_EDIT_PROGRESS)
        reports.push_back({wp, lp});
    return 0;
}

int ProgressWindow::Completions() const
{
    int n = 0;
    for (const auto& r : reports)
        n += r.wp == 1;
    return n;
}

bool ProgressWindow::WaitCompletions(int n, int timeoutMs)
{
    return test_support::WaitUntil([&] { return Completions() >= n; }, timeoutMs);
}

bool Engine::Load()
{
    if (!lib.Open(TAVEDIT_PATH))
        return false;
    auto bind = [this](auto*& f, const char* name) {
        f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(lib.Symbol(name));
        return f != nullptr;
    };
    return bind(Init, "tavEdit_Init") && bind(Release, "tavEdit_Release") && bind(Stop, "tavEdit_Stop") &&
           bind(SetMainHwnd, "tavEdit_SetMainHwnd") && bind(SetCurHwnd, "tavEdit_SetCurHwnd") &&
           bind(VideoAudioZoom, "tavEdit_VideoAudioZoom") && bind(VideoCut, "tavEdit_VideoCut") &&
           bind(VideoMerge, "tavEdit_VideoMerge") && bind(VideoTranscode, "tavEdit_VideoTranscode") &&
           bind(VideoPreView, "tavEdit_VideoPreView") && bind(VideoExtractAudio, "tavEdit_VideoExtractAudio") &&
           bind(AudioZoom, "tavEdit_AudioZoom") && bind(CheckVideoCodec, "tavEdit_CheckVideoCodec") &&
           bind(GetVideoInfo, "tavEdit_GetVideoInfo");
}

LPARAM Engine::RunJob(ProgressWindow& w, const std::function<void()>& start, int timeoutMs)
{
    const int before = w.Completions();
    SetCurHwnd(w.Hwnd());
    start();
    EXPECT_TRUE(w.WaitCompletions(before + 1, timeoutMs));
    return w.reports.empty() ? -1 : w.reports.back().lp;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary);
    out << data;
}

std::vector<std::string> ListDir(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    return names;
}

} // namespace edittest
