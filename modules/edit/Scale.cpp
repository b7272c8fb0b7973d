/*
 * Fits a video's picture into a target size with one run of the tool. Start stores the request and
 * starts the job; Run probes the source, works out the fit, gives the command line from Args to
 * the tool and logs what went wrong. The outcome goes out through reporter, since Run returns 0 on
 * failure too.
 */
#include "Scale.h"

#include "EditLog.h"
#include "ToolRunner.h"
#include "VideoProbe.h"

int Scale::Start(std::string src, int width, int height, std::string dst)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    dst_ = std::move(dst);
    width_ = width;
    height_ = height;
    return ProcessBase::Start();
}

std::vector<std::string> Scale::Args(const std::string& src, const pictures::FitPad& fit, const std::string& dst)
{
    std::vector<std::string> a;
    pictures::AddVideoInput(a, src);
    // The question mark makes the sound stream optional, so a silent source still passes.
    a.insert(a.end(),
             {"-map", "0:v:0", "-map", "0:a:0?", "-vf", fit.Filter(), "-vcodec", "libx264", "-pix_fmt", "yuv420p"});
    const std::vector<std::string> threads = pictures::EncoderThreads();
    a.insert(a.end(), threads.begin(), threads.end());
    a.insert(a.end(), {"-acodec", "copy", tool::Output(dst)});
    return a;
}

int Scale::Run()
{
    reporter.Begin();
    const VideoInfo info = ReadVideoInfo(src_);
    const auto fit = pictures::FitAndPad(info.width, info.height, width_, height_);
    if (!fit) {
        edit_log::Line("scale job failed: no picture size in " + src_ + " or target " + std::to_string(width_) + "x" +
                       std::to_string(height_) + " too small");
        reporter.Complete(false);
        return 0;
    }
    // A missing or huge count becomes 0; the bound keeps the cast within int.
    const int frames = info.frameCount > 0 && info.frameCount < 1e9 ? static_cast<int>(info.frameCount) : 0;
    PendingOutput out(dst_);
    int code = -1;
    const bool ok = RunTool(Args(src_, *fit, out.TempPath()), frames, &code) && out.Commit();
    if (Stopping())
        edit_log::Line("scale job stopped: " + dst_);
    else if (!ok)
        edit_log::Line("scale job failed: tool exit code " + std::to_string(code) + ", " + dst_);
    reporter.Complete(ok);
    return 0;
}
