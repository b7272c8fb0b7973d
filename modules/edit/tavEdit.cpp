// The editing engine's exports. Working exports do nothing until
// tavEdit_Init has matched the caller token.
#include "tavEditApi.h"

#include <QGuiApplication>

#include <atomic>
#include <cstring>
#include <memory>
#include <utility>

#include "AudioZoom.h"
#include "BgMusic.h"
#include "CallerTokens.h"
#include "Cover.h"
#include "Cut.h"
#include "Delete.h"
#include "Denoise.h"
#include "Dub.h"
#include "EditJob.h"
#include "EditLog.h"
#include "FontMapping.h"
#include "JobSlot.h"
#include "Merge.h"
#include "Scale.h"
#include "SubTitle.h"
#include "PathUtil.h"
#include "ToolRunner.h"
#include "Trancode.h"
#include "VideoProbe.h"
#include "WaterMark.h"

namespace {

// Raised by tavEdit_Init and not lowered again, not even by tavEdit_Release.
std::atomic<bool> gInitialised{false};
// A job gets the value when it is built, so a new window applies from the next job on.
std::atomic<HWND> gProgressWindow{nullptr};
// Shared by all the job exports, so the engine holds one job at a time, whatever its kind.
JobSlot gSlot;

bool Ready()
{
    return gInitialised.load();
}

// Starts a job in the slot once the one there has run to its end; the job reports
// to the progress window of the moment.
template <class Job, class... Args> void StartJob(JobKind kind, Args&&... args)
{
    if (!Ready())
        return;
    // Comes before the new job is built, so two jobs do not work side by side. The calling thread
    // does the waiting.
    gSlot.FinishCurrentJob();
    auto job = std::make_unique<Job>(gProgressWindow.load());
    // The job is new and cannot be running already, so the result of Start is not looked at.
    job->Start(std::forward<Args>(args)...);
    // The slot owns the job from here on; tavEdit_Stop reaches it through the slot.
    gSlot.Hold(std::move(job), kind);
}

// A synchronous tool run whose output appears under its name only when complete.
template <class MakeArgs> void RunToOutput(const char* what, const std::string& dst, MakeArgs makeArgs)
{
    // makeArgs is given the pending path and must build its arguments with that, not with dst;
    // otherwise Commit would find nothing to put in place.
    PendingOutput out(dst);
    const int code = RunFFmpeg(makeArgs(out.TempPath()));
    std::string line = what;
    if (code != 0)
        edit_log::Line(line.append(" failed: tool exit code ").append(std::to_string(code)).append(", ").append(dst));
    else if (!out.Commit())
        edit_log::Line(line.append(" failed: the tool wrote nothing, ").append(dst));
}

} // namespace

extern "C" {

void tavEdit_Init(const char* token)
{
    // A null or wrong token changes nothing and is not reported; the other exports just stay idle.
    if (token && std::strcmp(token, tav_token::kEdit) == 0) {
        edit_log::Open();
        // On the first call the flag is still down, so no export can have an output pending that
        // this would take away.
        PendingOutput::RemoveLeftWork();
        // Texts are drawn with the program's font names.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            MapWindowsFonts();
        // Raised last, so an export that sees the flag finds the log open and the set-up above
        // done.
        gInitialised.store(true);
    }
}

// Does the same as tavEdit_Stop: flag and window are kept, so new jobs can still be started
// afterwards.
void tavEdit_Release()
{
    if (Ready())
        gSlot.StopCurrentJob();
}

void tavEdit_Stop()
{
    if (Ready())
        gSlot.StopCurrentJob();
}

// The handle is ignored; progress goes to the window given to tavEdit_SetCurHwnd.
void tavEdit_SetMainHwnd(HWND) {}

void tavEdit_SetCurHwnd(HWND window)
{
    if (Ready())
        gProgressWindow.store(window);
}

void tavEdit_VideoAudioZoom(std::string src, std::int32_t percent, std::string dst)
{
    StartJob<AudioZoom>(kJobAudioZoom, std::move(src), percent, std::move(dst));
}

void tavEdit_VideoScale(std::string src, std::int32_t width, std::int32_t height, std::string dst)
{
    StartJob<Scale>(kJobScale, std::move(src), width, height, std::move(dst));
}

void tavEdit_VideoCut(std::string src, std::vector<std::int32_t> points, std::string outFolder)
{
    StartJob<Cut>(kJobCut, std::move(src), std::move(points), std::move(outFolder));
}

// A file may be listed more than once: a 10 s clip named twice gives 20 s.
void tavEdit_VideoMerge(std::vector<std::string> inputs, std::string dst)
{
    StartJob<Merge>(kJobMerge, std::move(inputs), std::move(dst));
}

// The pictures add to the length: a head of 1 second and a tail of 0 turn 10 s into 11 s.
void tavEdit_VideoCover(std::string src, std::string headImage, std::int32_t headSeconds, std::string tailImage,
                        std::int32_t tailSeconds, std::string dst)
{
    StartJob<Cover>(kJobCover, std::move(src), std::move(headImage), headSeconds, std::move(tailImage), tailSeconds,
                    std::move(dst));
}

void tavEdit_VideoDelete(std::string src, std::vector<std::int32_t> keep, std::string dst)
{
    StartJob<Delete>(kJobDelete, std::move(src), std::move(keep), std::move(dst));
}

void tavEdit_VideoDub(std::string video, std::string dubWav, std::int32_t startMs, std::int32_t endMs, std::string dst,
                      std::string mixedWav)
{
    StartJob<Dub>(kJobDub, std::move(video), std::move(dubWav), startMs, endMs, std::move(dst), std::move(mixedWav));
}

// endMs may lie past the end of the video; INT_MAX with loop set plays the music to the end
// without lengthening the output.
void tavEdit_VideoBgMusic(std::string video, std::string music, std::int32_t startMs, std::int32_t endMs, bool loop,
                          std::int32_t voicePercent, std::string dst, std::string mixedWav)
{
    StartJob<BgMusic>(kJobBgMusic, std::move(video), std::move(music), startMs, endMs, loop, voicePercent,
                      std::move(dst), std::move(mixedWav));
}

void tavEdit_VideoWaterMark(std::string src, std::vector<WaterMarkItem> marks, std::string dst)
{
    StartJob<WaterMark>(kJobWaterMark, std::move(src), std::move(marks), std::move(dst));
}

void tavEdit_VideoSubtitle(std::string src, std::vector<SubtitleItem> items, std::string dst)
{
    StartJob<SubTitle>(kJobSubTitle, std::move(src), std::move(items), std::move(dst));
}

void tavEdit_VideoDenoise(std::string src, std::int32_t passes, std::string dst)
{
    StartJob<Denoise>(kJobDenoise, std::move(src), passes, std::move(dst));
}

void tavEdit_VideoTranscode_2(std::string src, std::string dst, VideoInfo params)
{
    StartJob<Trancode>(kJobTrancode, std::move(src), std::move(dst), params);
}

// The fields left at 0 keep the source's size and rate. The check for initialisation happens in
// the call below.
void tavEdit_VideoTranscode(std::string src, std::string dst)
{
    VideoInfo params;
    params.channels = 2;
    params.sampleRate = 22050;
    tavEdit_VideoTranscode_2(std::move(src), std::move(dst), params);
}

// Runs on the caller's thread and returns when the tool has ended. It does not pass through gSlot,
// so it neither waits for a running job nor reports to the progress window; failures go to the log
// only.
void tavEdit_VideoPreView(std::string src, std::string dstImage)
{
    if (Ready())
        RunToOutput("frame grab", dstImage, [&](const std::string& out) { return tool::GrabFrameArgs(src, out); });
}

void tavEdit_VideoExtractAudio(std::string src, std::string dstWav)
{
    if (Ready())
        RunToOutput("sound extraction", dstWav,
                    [&](const std::string& out) { return tool::ExtractAudioArgs(src, out); });
}

// Unlike tavEdit_VideoAudioZoom this is no job: the call blocks until the conversion is over.
void tavEdit_AudioZoom(std::string src, std::int32_t percent, std::string dst)
{
    if (Ready())
        RunToOutput("sound conversion", dst,
                    [&](const std::string& out) { return tool::ConvertAudioArgs(2, percent, src, out); });
}

std::int32_t tavEdit_CheckVideoCodec(std::string video, std::string reference)
{
    if (!Ready())
        return 0;
    // A reference named by the caller is compared strictly, the bundled sample loosely.
    const bool strict = !reference.empty();
    // Joined without a separator, so GetExeDirA has to end in one.
    if (!strict)
        reference = GetExeDirA() + "sample/tavEdit/sample.mp4";
    return CheckCodec(video, reference, strict);
}

void tavEdit_GetVideoInfo(std::string path, VideoInfo* out)
{
    // Before initialisation *out is left as it was, whereas a file that cannot be opened
    // overwrites it with zeros.
    if (!Ready() || !out)
        return;
    *out = ReadVideoInfo(path);
}

} // extern "C"
