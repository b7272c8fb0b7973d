/*
 * Composes ffmpeg argument vectors, runs them as child processes and follows their output. Both
 * kinds of run check the inputs, spawn the tool and read its pipe through Drain until it closes;
 * RunFFmpeg does so on the calling thread, FFmpegInst_Continuous on a reader thread that also
 * feeds FrameCounterParser and reports progress. A ToolStop shared with another thread can kill a
 * continuous run, and its mutex guards the process id between Attach and Detach. A continuous run
 * is complete only after Wait, which reaps the tool, joins the reader and writes the log.
 */
#include "ToolRunner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "EditLog.h"
#include "JobReporter.h"
#include "PathUtil.h"
#include "process/Process.h"

namespace tool {

void AddInput(std::vector<std::string>& args, const std::string& path)
{
    args.insert(args.end(), {"-protocol_whitelist", "file", "-i", "file:" + path});
}

std::vector<std::string> Environment()
{
    // Frames up to 8 MiB from the heap, and 16 MiB of it kept when freed.
    return {"GLIBC_TUNABLES=glibc.malloc.mmap_threshold=8388608:glibc.malloc.trim_threshold=16777216"};
}

std::string Output(const std::string& path)
{
    return "file:" + path;
}

std::vector<std::string> Command(const std::vector<std::string>& stepArgs)
{
    // With -nostdin the tool cannot ask whether to replace an existing output, so -y answers in
    // advance: outputs are overwritten.
    std::vector<std::string> argv{FFmpegToolPath(), "-nostdin"};
    argv.insert(argv.end(), stepArgs.begin(), stepArgs.end());
    argv.push_back("-y");
    return argv;
}

std::string Number(double value)
{
    char buf[64];
    // Gives the shortest text that reads back as the same double. That always fits in 64
    // characters, so the error code is not looked at.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

double VolumeFactor(int percent)
{
    return percent < 0 ? 1.0 : percent / 100.0;
}

std::vector<std::string> ExtractAudioArgs(const std::string& src, const std::string& dstWav)
{
    std::vector<std::string> a;
    AddInput(a, src);
    a.insert(a.end(), {"-vn", Output(dstWav)});
    return a;
}

std::vector<std::string> StripAudioArgs(const std::string& src, const std::string& dstMp4)
{
    std::vector<std::string> a;
    AddInput(a, src);
    a.insert(a.end(), {"-vcodec", "copy", "-an", Output(dstMp4)});
    return a;
}

std::vector<std::string> MuxAudioArgs(const std::string& audio, const std::string& video, const std::string& dst)
{
    // There is no -map, so ffmpeg picks one video and one audio stream across both inputs by its
    // own rules. A sound track still present in the video competes with the audio file.
    std::vector<std::string> a;
    AddInput(a, video);
    AddInput(a, audio);
    a.insert(a.end(), {"-vcodec", "copy", "-acodec", "aac", Output(dst)});
    return a;
}

std::vector<std::string> ScaleVolumeArgs(int percent, const std::string& src, const std::string& dst)
{
    std::vector<std::string> a;
    AddInput(a, src);
    // 50 gives "volume=0.5", and -1 gives "volume=1", which leaves the sound as it is.
    a.insert(a.end(), {"-af", "volume=" + Number(VolumeFactor(percent)), Output(dst)});
    return a;
}

std::vector<std::string> ConvertAudioArgs(int channels, int percent, const std::string& src, const std::string& dst)
{
    std::vector<std::string> a;
    AddInput(a, src);
    a.insert(a.end(), {"-ac", std::to_string(channels), "-af", "volume=" + Number(VolumeFactor(percent)), "-ar",
                       "22050", Output(dst)});
    return a;
}

std::vector<std::string> GrabFrameArgs(const std::string& src, const std::string& dstImage)
{
    std::vector<std::string> a;
    AddInput(a, src);
    // -update 1: the picture name is taken as it stands, never as a pattern.
    a.insert(a.end(), {"-ss", "00:00:01", "-r", "1", "-vframes", "1", "-an", "-vcodec", "mjpeg", "-update", "1",
                       Output(dstImage)});
    return a;
}

} // namespace tool

bool FrameCounterParser::Feed(const char* data, size_t size)
{
    // seen_ tells about one line, found about the whole piece. If "frame=  2" arrives first and
    // "50 fps=30\r" next, the first call returns false and the second parses the joined line as
    // 250. Text after the last line end waits in partial_ and is never parsed if the output stops
    // there.
    bool found = false;
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            seen_ = false;
            ParseLine(partial_);
            found = found || seen_;
            partial_.clear();
        } else if (partial_.size() < 4096) {
            // A line longer than any statistics line is cut; its start is enough.
            partial_.push_back(c);
        }
    }
    return found;
}

void FrameCounterParser::ParseLine(const std::string& line)
{
    // A statistics line starts with the counter; a file name the tool
    // echoes elsewhere cannot pass for one.
    static const std::string key = "frame=";
    size_t i = line.find_first_not_of(' ');
    if (i == std::string::npos || line.compare(i, key.size(), key) != 0)
        return;
    i += key.size();
    while (i < line.size() && line[i] == ' ')
        ++i;
    int value = 0;
    size_t digits = 0;
    // Nine digits at most, so the value stays within int (999999999 is below 2^31); further digits
    // are ignored.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 9; ++i, ++digits)
        value = value * 10 + (line[i] - '0');
    if (digits == 0)
        return;
    frame_ = value;
    seen_ = true;
}

int MapFrameProgress(std::int64_t frame, std::int64_t total, int rangeStart, int rangeEnd)
{
    if (total <= 0)
        return -1;
    // Whole percent of the pass, rounded down. Frame 250 of 1000 on the range 40..60 gives q = 25
    // and a result of 45. A frame count beyond the total goes past rangeEnd (1100 of 1000 gives
    // 62), as the clamp holds only 0..100.
    const std::int64_t q = std::max<std::int64_t>(frame, 0) * 100 / total;
    const int percent = rangeStart + static_cast<int>(static_cast<double>(rangeEnd - rangeStart) * q / 100.0);
    return std::clamp(percent, 0, 100);
}

namespace {

// Every input of a run is a regular file (the inputs are "-i file:PATH").
bool InputsAreFiles(const std::vector<std::string>& stepArgs)
{
    // The bound leaves out an "-i" in last place, which has no name after it to check.
    for (size_t i = 0; i + 1 < stepArgs.size(); ++i) {
        if (stepArgs[i] != "-i")
            continue;
        const std::string& in = stepArgs[i + 1];
        const std::string path = in.rfind("file:", 0) == 0 ? in.substr(5) : in;
        if (!IsRegularFile(path)) {
            edit_log::Line("refused input, not a regular file: " + path);
            return false;
        }
    }
    return true;
}

// Reads fd to its end; keeps the last bytes when tail is given.
void Drain(int fd, std::string* tail, FrameCounterParser* parser, const std::function<void(int)>& onFrame)
{
    char buf[8192];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // End of output and any error other than an interrupted read both end the loop; the caller
        // is not told which it was.
        if (n <= 0)
            return;
        if (tail) {
            tail->append(buf, static_cast<size_t>(n));
            // Cutting to 2048 only after passing 4096 spares an erase on every small read. The
            // tail therefore holds at most 4096 bytes once a read is handled.
            if (tail->size() > 4096)
                tail->erase(0, tail->size() - 2048);
        }
        if (parser && parser->Feed(buf, static_cast<size_t>(n)))
            onFrame(parser->Frame());
    }
}

} // namespace

int RunFFmpeg(const std::vector<std::string>& stepArgs, std::string* outputTail)
{
    if (!InputsAreFiles(stepArgs))
        return -1;
    const std::vector<std::string> argv = tool::Command(stepArgs);
    plat::ChildProcess child;
    std::string error;
    if (!plat::SpawnProcess(argv, true, &child, &error, true, tool::Environment())) {
        edit_log::ToolRun(argv, -1, "cannot start: " + error);
        if (outputTail)
            *outputTail = error;
        return -1;
    }
    std::string tail;
    // Reading comes before waiting: a tool that fills the pipe blocks until someone reads it, so
    // waiting first could hang both sides.
    Drain(child.outputFd, &tail, nullptr, {});
    close(child.outputFd);
    const int code = plat::WaitProcess(child.pid);
    edit_log::ToolRun(argv, code, tail);
    if (outputTail)
        *outputTail = std::move(tail);
    return code;
}

void ToolStop::Stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Never reset, so one ToolStop serves one job; after Stop it kills every run attached to it.
    stopped_ = true;
    if (pid_ > 0)
        kill(pid_, SIGKILL);
}

bool ToolStop::Stopped() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_;
}

void ToolStop::Attach(pid_t pid)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pid_ = pid;
    // A Stop that came between the spawn and this call found no process id to kill, so the kill is
    // made up for here.
    if (stopped_)
        kill(pid_, SIGKILL);
}

void ToolStop::Detach()
{
    std::lock_guard<std::mutex> lock(mutex_);
    pid_ = -1;
}

FFmpegInst_Continuous::~FFmpegInst_Continuous()
{
    // The reader thread writes tail_ and lastFrame_, so it must have ended before these members
    // are destroyed.
    if (pid_ > 0 || IsRunning())
        Wait(-1);
    CloseOutput();
}

int FFmpegInst_Continuous::Start(const std::vector<std::string>& stepArgs, int totalFrames, JobReporter* reporter,
                                 ToolStop* stop)
{
    if (IsRunning())
        return 1;
    Wait(-1); // a finished earlier run
    plat::ChildProcess child;
    exitCode_ = -1;
    lastFrame_.store(-1);
    totalFrames_ = totalFrames;
    reporter_ = reporter;
    stop_ = stop;
    argv_ = tool::Command(stepArgs);
    tail_.clear();
    std::string error;
    // A refused input or failed spawn does not show in the return value. outputFd_ stays -1, so
    // Run returns at once, and exitCode_ stays -1 for the caller to find after Wait.
    if (!InputsAreFiles(stepArgs)) {
        argv_.clear();
    } else if (plat::SpawnProcess(argv_, true, &child, &error, true, tool::Environment())) {
        pid_ = child.pid;
        outputFd_ = child.outputFd;
        if (stop_)
            stop_->Attach(pid_);
    } else {
        edit_log::ToolRun(argv_, -1, "cannot start: " + error);
        argv_.clear();
    }
    return ProcessBase::Start();
}

int FFmpegInst_Continuous::Run()
{
    if (outputFd_ < 0)
        return 0;
    FrameCounterParser parser;
    Drain(outputFd_, &tail_, &parser, [this](int frame) {
        lastFrame_.store(frame);
        if (totalFrames_ <= 0 || !reporter_)
            return;
        // The range is read again for each report, so a change made during the run takes effect at
        // the next frame line.
        const ProgressRange& r = ModuleProgress();
        reporter_->Report(MapFrameProgress(frame, totalFrames_, r.start.load(), r.end.load()));
    });
    return 0;
}

int FFmpegInst_Continuous::Wait(int ms)
{
    // Remembered because pid_ is cleared below; a second Wait neither reaps nor logs again.
    const bool ran = pid_ > 0;
    if (ran) {
        if (stop_) {
            // Ended but not reaped: its id cannot be taken by another process yet.
            siginfo_t info{};
            while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
            }
            stop_->Detach();
        }
        exitCode_ = plat::WaitProcess(pid_);
        pid_ = -1;
    }
    // The reader is joined before the descriptor is closed and before tail_ is logged. Closing
    // earlier would take the pipe from under its read, and logging earlier would race with its
    // appends.
    ProcessBase::Wait(-1);
    CloseOutput();
    if (ran)
        edit_log::ToolRun(argv_, exitCode_, tail_);
    return 0;
}

void FFmpegInst_Continuous::CloseOutput()
{
    if (outputFd_ >= 0)
        close(outputFd_);
    // Makes a repeated call harmless; the old number may by then belong to another open file.
    outputFd_ = -1;
}
