/*
 * Brings a video into a wanted form by building one command line for the tool and running it as a
 * background job. Start stores the request; Run probes the source into a Source, asks Args for the
 * command line and OutputFrames for the progress total, and commits the pending output only after
 * a successful run. Args and OutputFrames are static and work from their parameters alone, so the
 * same probe and request give the same command line. The Source must be filled first, as a width
 * or height of 0 makes Args return nothing.
 */
#include "Trancode.h"

#include <algorithm>
#include <cmath>

#include "EditLog.h"
#include "Reader.h"
#include "ToolPictures.h"
#include "ToolRunner.h"
#include "VideoProbe.h"

int Trancode::Start(std::string src, std::string dst, VideoInfo params)
{
    // Checked before the members are overwritten, because Run reads them while a job is going.
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    dst_ = std::move(dst);
    params_ = params;
    return ProcessBase::Start();
}

namespace {
double OutputFps(const Trancode::Source& s, const VideoInfo& p)
{
    return p.fps > 0 ? p.fps : s.fps;
}
} // namespace

// Counts over the longer stream, since Args pads the shorter one up to it. 10000 ms of pictures
// and 10500 ms of sound at 25 fps give 262.5, rounded up to 263.
int Trancode::OutputFrames(const Source& s, const VideoInfo& p)
{
    const double fps = OutputFps(s, p);
    const double ms = std::max(s.videoMs, s.audioMs);
    // Written as a negation so that NaN also ends in 0. The upper bound keeps the result below
    // 1e9, which fits an int.
    if (!(fps > 0 && ms > 0 && fps * ms < 1e12))
        return 0;
    return static_cast<int>(std::ceil(fps * ms / 1000.0));
}

std::vector<std::string> Trancode::Args(const std::string& src, const Source& s, const VideoInfo& p,
                                        const std::string& dst)
{
    if (!(s.width > 0 && s.height > 0))
        return {};
    std::vector<std::string> a;
    pictures::AddVideoInput(a, src);
    const int sampleRate = p.sampleRate > 0 ? p.sampleRate : 22050;
    const int channels = p.channels > 0 ? p.channels : 2;
    if (!s.hasAudio)
        a.insert(a.end(), {"-filter_complex", "anullsrc=r=" + std::to_string(sampleRate) + ":cl=stereo[silence]"});
    std::string vf;
    // A wanted size counts only when both sides are given; with one side at 0 the source's size
    // stays.
    if (p.width > 0 && p.height > 0) {
        const auto fit = pictures::FitAndPad(s.width, s.height, static_cast<int>(p.width), static_cast<int>(p.height));
        if (!fit)
            return {};
        vf = fit->Filter();
    } else if ((static_cast<int>(s.width) | static_cast<int>(s.height)) & 1) {
        // The encoder takes even sizes only.
        vf = "crop=trunc(iw/2)*2:trunc(ih/2)*2";
    }
    std::string af;
    // Sound must outlast the pictures by over half a frame before the last picture is repeated: at
    // 25 fps, by more than 20 ms. An unknown rate is taken as 40 ms a frame.
    const double frameMs = OutputFps(s, p) > 0 ? 1000.0 / OutputFps(s, p) : 40.0;
    if (s.hasAudio && s.audioMs > s.videoMs + frameMs / 2) {
        // Sound longer: the last picture stays until the sound ends.
        vf += (vf.empty() ? "" : ",") + std::string("tpad=stop_mode=clone:stop_duration=") +
              pictures::Seconds(std::llround(s.audioMs - s.videoMs));
    } else if (s.hasAudio && s.videoMs > 0) {
        // Picture longer: silence up to the picture's end.
        af = "apad=whole_dur=" + pictures::Seconds(std::llround(s.videoMs));
    }
    // Once streams are mapped by hand the tool adds none itself, so both picture and sound must be
    // named here.
    a.insert(a.end(), {"-map", "0:v:0", "-map", s.hasAudio ? "0:a:0" : "[silence]"});
    if (!vf.empty())
        a.insert(a.end(), {"-vf", vf});
    if (OutputFps(s, p) > 0)
        a.insert(a.end(), {"-r", pictures::Fixed3(OutputFps(s, p))});
    const std::vector<std::string> codec = pictures::StandardVideoCodec();
    a.insert(a.end(), codec.begin(), codec.end());
    if (!af.empty())
        a.insert(a.end(), {"-af", af});
    a.insert(a.end(),
             {"-acodec", "aac", "-b:a", "64000", "-ar", std::to_string(sampleRate), "-ac", std::to_string(channels)});
    // The generated silence has no end of its own; this limit stops it where the pictures stop.
    const double endMs = std::max(s.videoMs, s.hasAudio ? s.audioMs : 0.0);
    if (endMs > 0)
        a.insert(a.end(), {"-t", pictures::Seconds(std::llround(endMs))});
    a.push_back(tool::Output(dst));
    return a;
}

int Trancode::Run()
{
    reporter.Begin();
    Source s;
    {
        // The inner block destroys the Reader before the tool is started on the same file.
        Reader r;
        if (r.Open(src_) == 0 && r.videoStream) {
            const VideoInfo info = ReadVideoInfo(r);
            s.width = info.width;
            s.height = info.height;
            s.fps = info.fps;
            // The container's duration is in microseconds: 10000000 becomes 10000 ms. It stands in
            // for a stream that declares no length.
            const double whole = r.fmtCtx && r.fmtCtx->duration > 0 ? r.fmtCtx->duration / 1000.0 : 0;
            s.videoMs = r.GetDuration(0) > 0 ? r.GetDuration(0) : whole;
            s.hasAudio = r.audioStream != nullptr;
            if (s.hasAudio)
                s.audioMs = r.GetDuration(1) > 0 ? r.GetDuration(1) : whole;
        }
    }
    // Tried with the final name first, so an unusable source or size is reported before any
    // pending output is made.
    const std::vector<std::string> args = Args(src_, s, params_, dst_);
    if (args.empty()) {
        edit_log::Line("transcode job failed: no picture in " + src_ + " or no room for it in the wanted size");
        reporter.Complete(false);
        return 0;
    }
    PendingOutput out(dst_);
    int code = -1;
    // Commit runs only if the tool succeeded; otherwise nothing appears under dst_.
    const bool ok = RunTool(Args(src_, s, params_, out.TempPath()), OutputFrames(s, params_), &code) && out.Commit();
    if (Stopping())
        edit_log::Line("transcode job stopped: " + dst_);
    else if (!ok)
        edit_log::Line("transcode job failed: tool exit code " + std::to_string(code) + ", " + dst_);
    reporter.Complete(ok);
    return 0;
}
