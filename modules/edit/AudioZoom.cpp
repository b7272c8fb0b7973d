/*
 * Rewrites a video with its sound volume changed, by one run of the tool. Start() stores the job's
 * data, and Run() reads the frame count, builds the arguments and reports the outcome.
 */
#include "AudioZoom.h"

#include "EditLog.h"
#include "ToolRunner.h"
#include "VideoProbe.h"

int AudioZoom::Start(std::string src, int percent, std::string dst)
{
    // A running job still uses these fields, so they must not be replaced.
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    dst_ = std::move(dst);
    percent_ = percent;
    return ProcessBase::Start();
}

std::vector<std::string> AudioZoom::Args(const std::string& src, int percent, const std::string& dst)
{
    std::vector<std::string> a;
    tool::AddInput(a, src);
    // The first picture stream (if any) and sound stream; a source without sound fails.
    a.insert(a.end(), {"-map", "0:v:0?", "-map", "0:a:0", "-vcodec", "copy", "-af",
                       "volume=" + tool::Number(tool::VolumeFactor(percent)), "-acodec", "aac", "-b:a", "64k",
                       tool::Output(dst)});
    return a;
}

int AudioZoom::Run()
{
    reporter.Begin();
    const double count = ReadVideoInfo(src_).frameCount;
    // A missing count, or one of 1e9 and more, becomes 0, which keeps the cast within int.
    const int frames = count > 0 && count < 1e9 ? static_cast<int>(count) : 0;
    PendingOutput out(dst_);
    int code = -1;
    // The tool writes to a temporary path; Commit() is reached only when the run succeeded.
    const bool ok = RunTool(Args(src_, percent_, out.TempPath()), frames, &code) && out.Commit();
    if (Stopping())
        edit_log::Line("volume job stopped: " + dst_);
    else if (!ok)
        edit_log::Line("volume job failed: tool exit code " + std::to_string(code) + ", " + dst_);
    reporter.Complete(ok);
    return 0;
}
