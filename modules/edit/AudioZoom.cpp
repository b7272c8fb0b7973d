#include "AudioZoom.h"

#include <filesystem>
#include <system_error>

#include "PathUtil.h"
#include "ToolRunner.h"

int AudioZoom::Start(std::string src, int percent, std::string dst)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    dst_ = std::move(dst);
    percent_ = percent;
    return ProcessBase::Start();
}

int AudioZoom::Run()
{
    reporter.Begin();
    const std::string temp = GetTempDirA();
    const std::string sound = temp + NewGuidStringA() + ".wav";
    const std::string picture = temp + NewGuidStringA() + ".mp4";
    const std::string scaled = temp + NewGuidStringA() + ".wav";

    bool ok = RunFFmpeg(tool::ExtractAudioArgs(src_, sound)) == 0;
    if (ok) {
        reporter.Report(25);
        ok = RunFFmpeg(tool::StripAudioArgs(src_, picture)) == 0;
    }
    if (ok) {
        reporter.Report(50);
        ok = RunFFmpeg(tool::ScaleVolumeArgs(percent_, sound, scaled)) == 0;
    }
    if (ok) {
        reporter.Report(75);
        PendingOutput out(dst_);
        ok = RunFFmpeg(tool::MuxAudioArgs(scaled, picture, out.TempPath())) == 0 && out.Commit();
    }
    std::error_code ec;
    for (const auto& f : {sound, picture, scaled})
        std::filesystem::remove(f, ec);
    reporter.Complete(ok);
    return 0;
}
