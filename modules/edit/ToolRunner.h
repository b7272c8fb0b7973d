#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ProcessBase.h"

class JobReporter;

// Runs of the ffmpeg tool. A run is an argument vector, never a command
// line: the tool path, "-nostdin", the step's arguments, "-y". Inputs are
// limited to local files and every name is passed as "file:" + path, so no
// file name can act as an option or a protocol.
namespace tool {

// "-protocol_whitelist file -i file:PATH" appended to args.
void AddInput(std::vector<std::string>& args, const std::string& path);
// The tool's environment beyond the program's: its memory allocator keeps
// freed picture buffers for the next picture. An overlay copies every
// picture it lays something on into a new buffer; by default the allocator
// gives the memory back to the system at each free and takes it again at
// the next picture (a page fault per 4 KiB, twice the tool's own work).
std::vector<std::string> Environment();
// "file:PATH": an output name the tool takes as it stands.
std::string Output(const std::string& path);
// The full argument vector of a run.
std::vector<std::string> Command(const std::vector<std::string>& stepArgs);
// A number without the locale ("0.5", "1.25").
std::string Number(double value);

// Step arguments (without the tool path and the fixed options).
std::vector<std::string> ExtractAudioArgs(const std::string& src, const std::string& dstWav);
std::vector<std::string> StripAudioArgs(const std::string& src, const std::string& dstMp4);
std::vector<std::string> MuxAudioArgs(const std::string& audio, const std::string& video, const std::string& dst);
std::vector<std::string> ScaleVolumeArgs(int percent, const std::string& src, const std::string& dst);
std::vector<std::string> ConvertAudioArgs(int channels, int percent, const std::string& src, const std::string& dst);
std::vector<std::string> GrabFrameArgs(const std::string& src, const std::string& dstImage);

// The volume filter's factor: percent / 100 exactly; a negative percent (an
// unset volume) is 100.
double VolumeFactor(int percent);

} // namespace tool

// Collects the tool's statistics lines ("frame=  250 fps=...") from its
// output as it arrives in pieces. Lines end in '\r' or '\n'; only complete
// lines count, so a number cut by a read is never taken.
class FrameCounterParser {
public:
    // Takes the next piece of output; true when a complete line with a
    // frame counter was seen, whose value Frame() then holds (the last one).
    bool Feed(const char* data, size_t size);
    int Frame() const { return frame_; }

private:
    void ParseLine(const std::string& line);
    std::string partial_;
    int frame_ = -1;
    bool seen_ = false;
};

// A pass's own progress mapped onto the range start..end: frame x 100 /
// total on the pass, clamped to 0..100; -1 when total is not positive.
int MapFrameProgress(std::int64_t frame, std::int64_t total, int rangeStart, int rangeEnd);

// Synchronous run: returns when the tool has ended and its output (kept
// only as a short tail for the caller) is read to the end. The exit status
// (0 success), or -1 when the tool could not be started or an input is not
// a regular file. Every run is written to the engine's log. The tool is
// killed when the calling thread ends (so when the program dies).
int RunFFmpeg(const std::vector<std::string>& stepArgs, std::string* outputTail = nullptr);

// Ends a job's tool runs from another thread: Stop kills the run under way
// and every later run as soon as it has started. The run's process id is
// held only until the run has ended and before it is reaped, so a stop
// never signals a process id that the system has given to another.
class ToolStop {
public:
    void Stop();
    bool Stopped() const;
    // The run's side: a started tool, and the tool ended (not yet reaped).
    void Attach(pid_t pid);
    void Detach();

private:
    mutable std::mutex mutex_;
    pid_t pid_ = -1;
    bool stopped_ = false;
};

// A run whose output a reader thread turns into progress reports. Start,
// then Wait(-1); the reader ends when the pipe closes, that is when the tool
// and everything it started have ended.
class FFmpegInst_Continuous : public ProcessBase {
public:
    FFmpegInst_Continuous() = default;
    ~FFmpegInst_Continuous() override;

    // Waits for the tool (without a time limit, whatever ms says), then for
    // the reader, which ends when the pipe closes.
    int Wait(int ms) override;
    int Run() override;
    // 1 when already running (no second tool), else 0. totalFrames 0: no
    // progress reports. reporter and stop may be null.
    int Start(const std::vector<std::string>& stepArgs, int totalFrames, JobReporter* reporter,
              ToolStop* stop = nullptr);

    // Exit status of the tool after Wait; -1 when it did not start.
    int ExitCode() const { return exitCode_; }
    int LastFrame() const { return lastFrame_.load(); }

private:
    void CloseOutput();
    int outputFd_ = -1;
    pid_t pid_ = -1;
    int totalFrames_ = 0;
    int exitCode_ = -1;
    JobReporter* reporter_ = nullptr;
    ToolStop* stop_ = nullptr;
    std::atomic<int> lastFrame_{-1};
    std::vector<std::string> argv_; // for the log
    std::string tail_;              // the output's end, written by the reader thread
};
