/*
 * Gives the engine tests their tools: temporary folders, runs of ffmpeg and ffprobe, and the calls
 * that drive the engine library. The measuring functions put their work behind a cache keyed by
 * the state of the file, so a test may ask about the same output repeatedly. Stream facts come
 * from ffprobe text that Probe filters; sound and pictures are decoded by ffmpeg into a raw file,
 * which is read back and deleted. Engine::Load must succeed before RunJob, which calls through the
 * bound pointers and waits on a ProgressWindow for the completion.
 */
#include "EditTestUtil.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "EditProgress.h"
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
        // This runs at exit, and an exception leaving a destructor would end the program. With an
        // error code, a folder that cannot be removed is passed over and the next one is tried.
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
    // mkdtemp writes the chosen name over the six X in the buffer it is given and returns that
    // same buffer, so pattern has to be writable and outlive the copies made below.
    char* made = mkdtemp(pattern.data());
    if (!made)
        return {};
    gTempDirs.dirs.push_back(made);
    return made;
}

int Tool(const std::vector<std::string>& args, std::string* output)
{
    // Neither option may be dropped: without -y ffmpeg refuses or asks about an existing output,
    // and with an open stdin it may read keys meant for the test run.
    std::vector<std::string> argv{clips::Tool("ffmpeg"), "-nostdin", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    return clips::Run(argv, output);
}

namespace {
// What one run of a tool says about a file is kept while the file stays as
// it was (same path, size and modification time): the tests ask several
// questions of each output, and a process per question was most of their
// time.
std::string FileKey(const std::string& path)
{
    // An empty key stands for a file that cannot be examined, and tells PerFile not to keep the
    // answer.
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec)
        return {};
    const auto when = fs::last_write_time(path, ec);
    if (ec)
        return {};
    // A rewritten file gets another key and so a new answer: a file growing from 10 to 12 bytes
    // has two entries, the old one simply no longer being asked for.
    return path + '\n' + std::to_string(size) + '\n' + std::to_string(when.time_since_epoch().count());
}

template <class T> class PerFile {
public:
    // The answer for the file as it is now, made with make() the first time.
    template <class Make> T Get(const std::string& path, Make make)
    {
        const std::string key = FileKey(path);
        // A missing file may appear later, so its answer is made afresh on every call.
        if (key.empty())
            return make();
        // The lock is held while make() runs, so a second thread waits instead of starting the
        // same process. For that reason make() must not ask the same PerFile object again;
        // DecodedPictures may call Probe because that uses another one.
        std::lock_guard<std::mutex> l(m_);
        auto it = answers_.find(key);
        if (it == answers_.end())
            it = answers_.emplace(key, make()).first;
        return it->second;
    }

private:
    std::mutex m_;
    std::map<std::string, T> answers_;
};

// The fields of one line of ffprobe's compact output, in its order, each
// as printed ("codec_name=aac"); a '|' inside a value comes escaped.
std::vector<std::string> Fields(const std::string& line)
{
    // Starting with one empty field keeps back() valid. The text a=1|b=x\|y gives two fields, a=1
    // and b=x\|y, with the escape left in.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            fields.back() += line.substr(i, 2);
            ++i;
        } else if (line[i] == '|') {
            fields.emplace_back();
        } else {
            fields.back() += line[i];
        }
    }
    return fields;
}

std::string FieldName(const std::string& field)
{
    return field.substr(0, field.find('='));
}

// Every field of every stream of the file, one ffprobe run per file.
std::vector<std::vector<std::string>> Streams(const std::string& path)
{
    static PerFile<std::vector<std::vector<std::string>>> cache;
    return cache.Get(path, [&] {
        // p=0 leaves out the section name at the start of a line, and the file: prefix keeps a
        // name with a colon or a leading dash from being read as a protocol or an option.
        const std::string out = test_support::ProgramOutput(
            {"/usr/bin/ffprobe", "-v", "error", "-show_entries", "stream", "-of", "compact=p=0", "file:" + path});
        std::vector<std::vector<std::string>> streams;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                streams.push_back(Fields(line));
        return streams;
    });
}
} // namespace

double SoundRms(const std::string& path)
{
    static PerFile<double> cache;
    return cache.Get(path, [&]() -> double {
        const std::string raw = MakeTempDir() + "/sound.raw";
        if (Tool({"-loglevel", "error", "-i", "file:" + path, "-vn", "-ac", "1", "-f", "s16le", "file:" + raw}) != 0)
            return -1;
        const std::string data = ReadFile(raw);
        fs::remove(raw);
        // Two bytes make a sample. Dividing by a count of zero is avoided by the -1 below, the
        // same answer as for a failed decode.
        const size_t n = data.size() / 2;
        if (n == 0)
            return -1;
        double sum = 0;
        for (size_t i = 0; i < n; ++i) {
            // The low byte comes first: 0x00 0x80 becomes 0x8000, that is -32768. Without the
            // unsigned casts a low byte of 0xFF would be extended to -1 and cover the high byte.
            const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(data[2 * i]) |
                                                     (static_cast<unsigned char>(data[2 * i + 1]) << 8));
            sum += static_cast<double>(v) * v;
        }
        return std::sqrt(sum / static_cast<double>(n));
    });
}

// As `ffprobe -select_streams selector -show_entries stream=entries -of
// compact=p=0` prints it: the selected streams' lines, each with the asked
// fields in ffprobe's order. Selectors: "v", "a", "v:N", "a:N".
std::string Probe(const std::string& path, const std::string& selector, const std::string& entries)
{
    const std::string type = selector.rfind('v', 0) == 0 ? "codec_type=video" : "codec_type=audio";
    const auto colon = selector.find(':');
    // -1 stands for a selector without a number and takes every stream of the type.
    const int wanted = colon == std::string::npos ? -1 : std::atoi(selector.c_str() + colon + 1);
    std::vector<std::string> names;
    std::istringstream list(entries);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    std::string out;
    int index = 0;
    for (const auto& stream : Streams(path)) {
        if (std::find(stream.begin(), stream.end(), type) == stream.end())
            continue;
        // index advances only for streams of the wanted type. With "a:1" the first sound stream
        // compares 0 with 1 and is passed over, and the second is taken, wherever the video
        // streams lie.
        if (wanted >= 0 && index++ != wanted)
            continue;
        std::string line;
        // Walking the stream's fields and not the asked names keeps ffprobe's order: asking
        // "channels,sample_rate" gives sample_rate first.
        for (const std::string& field : stream)
            if (std::find(names.begin(), names.end(), FieldName(field)) != names.end())
                line += (line.empty() ? "" : "|") + field;
        out += (out.empty() ? "" : "\n") + line;
    }
    return out;
}

Pictures DecodedPictures(const std::string& path)
{
    static PerFile<Pictures> cache;
    return cache.Get(path, [&] {
        Pictures p;
        const std::string size = Probe(path, "v:0", "width,height");
        // The pattern relies on width being printed before height. Without a video stream the text
        // is empty, and the result is an empty Pictures.
        if (std::sscanf(size.c_str(), "width=%d|height=%d", &p.width, &p.height) != 2)
            return Pictures{};
        const std::string raw = MakeTempDir() + "/pictures.rgb";
        // Passthrough writes the frames as they were decoded, none doubled or dropped to hold a
        // steady rate, so Count() tells the real number of pictures.
        if (Tool({"-loglevel", "error", "-i", "file:" + path, "-map", "0:v:0", "-fps_mode", "passthrough", "-f",
                  "rawvideo", "-pix_fmt", "rgb24", "file:" + raw}) != 0)
            return Pictures{};
        p.rgb = ReadFile(raw);
        fs::remove(raw);
        return p;
    });
}

LRESULT ProgressWindow::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_EDIT_PROGRESS)
        reports.push_back({wp, lp});
    return 0;
}

int ProgressWindow::Completions() const
{
    // Counts over the whole life of the window, so callers that reuse one must wait for a total
    // and not for one more.
    int n = 0;
    for (const auto& r : reports)
        n += r.wp == tav_edit::kDone;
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
    // Casts the symbol to the type of the pointer it is handed. The chain below stops at the first
    // name not found and leaves the later pointers null, so nothing may be called after a false
    // result.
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
    // Taken before the job starts, so completions of earlier jobs on this window do not end the
    // wait.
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
    // A file that cannot be opened reads as an empty string, the same as an empty file.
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
    // A folder that cannot be opened gives an empty list. The names come in the order of the file
    // system, not sorted.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    return names;
}

} // namespace edittest
