#include "VideoRecord.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

#include "PictureConverter.h"
#include "PictureQueue.h"
#include "RecordClock.h"
#include "RecordErrors.h"
#include "RecordLog.h"
#include "RecordSettings.h"
#include "RecordingMarker.h"
#include "SoundStart.h"
#include "SysMessages.h"
#include "VideoPick.h"
#include "Writer_Frame.h"
#include "Writer_Packet.h"

namespace {

// Interleaved 16-bit stereo blocks to the encoder's planar float frames.
class SoundConverter {
public:
    SoundConverter()
    {
        frame_.reset(av_frame_alloc());
        frame_->format = AV_SAMPLE_FMT_FLTP;
        frame_->nb_samples = AudioPick::kBlockFrames;
        frame_->sample_rate = AudioPick::kRate;
        av_channel_layout_default(&frame_->ch_layout, AudioPick::kChannels);
        av_frame_get_buffer(frame_.get(), 0);
    }
    AVFrame* Convert(const std::uint8_t* block)
    {
        if (av_frame_make_writable(frame_.get()) < 0)
            return nullptr;
        auto* l = reinterpret_cast<float*>(frame_->data[0]);
        auto* r = reinterpret_cast<float*>(frame_->data[1]);
        for (int i = 0; i < AudioPick::kBlockFrames; ++i) {
            std::int16_t s[2] = {0, 0};
            if (block)
                std::memcpy(s, block + i * 4, 4);
            l[i] = s[0] * (1.0f / 32768.0f);
            r[i] = s[1] * (1.0f / 32768.0f);
        }
        return frame_.get();
    }

private:
    FramePtr frame_;
};

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::string(text) + " (" + std::to_string(code) + ")";
}

std::unique_ptr<AudioPick> MakeSource(const RecordSettings& st)
{
    if (!st.audioEnabled.load())
        return nullptr; // the silent track follows the clock, no device needed
    return MakeSoundSource(st.audioType.load());
}

} // namespace

VideoRecord::~VideoRecord()
{
    Stop();
}

int VideoRecord::Stop()
{
    stopRequested.store(true); // seen by the loop as soon as it wakes
    wake_.Notify();
    return ProcessPre::Stop();
}

int VideoRecord::SetPause(bool pause)
{
    if (paused.exchange(pause) != pause)
        wake_.Notify();
    return 0;
}

void VideoRecord::Report(const std::string& text)
{
    if (reported_)
        return; // the first failure of a recording is the one the user sees
    reported_ = true;
    RecordErrors::Post(text);
}

int VideoRecord::Run()
{
    reported_ = false;
    auto& st = RecordSettings::Get();
    char text[512];
    auto openFailed = [&](int code) {
        std::snprintf(text, sizeof text, "打开录制文件失败，失败代码 %d\n请重试！", code);
        Report(text);
    };

    const std::string output = st.OutputName();
    auto writer = std::make_unique<Writer_Frame>();
    int e = writer->Open(output);
    if (e < 0) {
        RecordLog("cannot open " + output + ": " + AvError(e));
        openFailed(e);
        return 0;
    }
    writer->SetGrowing();
    const double fps = RecordFps(st.fps.load());
    RecordClock clock;
    auto grabber = std::make_unique<VideoPick>(&clock, fps);
    std::unique_ptr<AudioPick> sound = MakeSource(st);
    grabber->SetWake(&wake_);
    if (sound && !StartSoundSource(*sound, &clock, &wake_)) {
        Report(kSoundStartFailedText);
        return 0;
    }
    auto stopSources = [&] {
        if (sound)
            sound->Stop();
        grabber->Stop();
    };
    if (grabber->StartAndWait() != 0) {
        RecordLog("screen grab did not start: " + grabber->Failure());
        Report("无法截取屏幕\n请重试！");
        stopSources();
        return 0;
    }
    const int width = grabber->Width(), height = grabber->Height();
    e = writer->OpenEncoders(Writer_Frame::kVideoBitRate, fps, width, height, Writer_Frame::kAudioBitRate,
                             AudioPick::kRate, static_cast<int>(AV_CH_LAYOUT_STEREO));
    // The marker says "a recording" to the next start, should this one be cut off.
    RecordingMarker marker;
    std::string why;
    if (e >= 0 && !marker.Create(output, &why))
        RecordLog("no marker beside the recording: " + why);
    if (e >= 0)
        e = writer->WriteHeader(nullptr);
    PictureConverter pictures(width, height);
    SoundConverter blocks;
    if (e < 0 || !pictures.Valid()) {
        RecordLog("cannot start writing " + output + ": " + AvError(e < 0 ? e : AVERROR(EINVAL)));
        marker.Remove();
        openFailed(e < 0 ? e : AVERROR(EINVAL));
        stopSources();
        return 0;
    }

    if (ReportReadyAndWaitGo()) {
        clock.Start();
        if (sound)
            sound->Go();
        grabber->Go();
    }

    const double period = 1.0 / fps;
    const double blockSeconds = double(AudioPick::kBlockFrames) / AudioPick::kRate;
    long long videoFrames = 0, soundBlocks = 0;
    PictureQueue queue(&pictures);
    bool soundLost = false, writeFailed = false, wasPaused = false, lagLogged = false;

    // At most the two grabbed pictures per pass: a grabber faster than the
    // converter cannot keep the loop from seeing the stop.
    auto takePictures = [&] {
        for (int i = 0; i < 2 && grabber->TryTake(); ++i) {
            const double t = grabber->CurrentTime();
            FramePtr f = pictures.Convert(grabber->CurrentBlock(), grabber->CurrentChanges());
            grabber->Release();
            queue.Push(t, std::move(f));
        }
    };
    auto write = [&](AVFrame* f) {
        const int r = writer->WriteFrame(f);
        if (r < 0 && !writeFailed) {
            writeFailed = true;
            RecordLog("writing " + output + " failed: " + AvError(r));
            std::snprintf(text, sizeof text, "写入录制文件失败，失败代码 %d\n录制已停止，请检查磁盘空间后重试！", r);
            Report(text);
        }
    };
    // One frame or block of the stream that is behind; false when it has to
    // wait. Finishing, nothing waits: missing pictures repeat the last one,
    // missing sound is silence.
    auto step = [&](double now, bool finishing) {
        if (writer->NeedVideo()) {
            // An encoder slower than the rate: the frames it cannot make
            // are left out (the picture before them lasts longer).
            const long long behind = static_cast<long long>((now - kMaxVideoLagSeconds) / period) - videoFrames;
            if (!finishing && behind > 0) {
                writer->nextPts[0] += behind;
                videoFrames += behind;
                if (!lagLogged) {
                    lagLogged = true;
                    RecordLog("the encoder cannot keep " + std::to_string(fps) + " frames per second: frames dropped");
                }
                return true;
            }
            AVFrame* f = queue.For(videoFrames * period, period, now, finishing);
            if (!f)
                return false;
            write(f); // a picture late from the grabber: the last one again
            ++videoFrames;
            return true;
        }
        const std::uint8_t* block = nullptr;
        if (sound && !soundLost) {
            sound->DiscardBefore(soundBlocks);
            if (sound->TryTake())
                block = sound->CurrentBlock();
        }
        const double wait = (sound && !soundLost) ? kSoundWaitSeconds : 0.0;
        if (!block && !finishing && now < (soundBlocks + 1) * blockSeconds + wait)
            return false;
        write(blocks.Convert(block)); // null: silence
        if (block)
            sound->Release();
        ++soundBlocks;
        return true;
    };

    while (!stopRequested.load() && !writeFailed && clock.Started()) {
        const std::uint64_t seen = wake_.Seen();
        const bool p = paused.load();
        if (p != wasPaused) {
            p ? clock.Pause() : clock.Resume();
            wasPaused = p;
        }
        if (sound)
            sound->SetPause(p);
        grabber->SetPause(p);
        if (p) {
            wake_.WaitFor(seen, std::chrono::milliseconds(100)); // until resumed or stopped
            continue;
        }
        if (sound && !soundLost && sound->HasFailed()) {
            soundLost = true; // from here on the track is silence
            RecordLog("sound source stopped: " + sound->Failure());
            Report("录音设备已停止工作\n之后的录音为静音，请停止录制并检查声音设备。");
        }
        takePictures();
        const double now = clock.Now();
        const auto passEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
        int n = 0;
        while (n < 8 && !stopRequested.load() && std::chrono::steady_clock::now() < passEnd && step(now, false))
            ++n;
        if (n == 0) {
            // Nothing to write yet: until a picture or a block arrives, or
            // until the stream that is behind is overdue and its gap is filled.
            const double due = writer->NeedVideo() ? (videoFrames + 1.5) * period
                                                   : (soundBlocks + 1) * blockSeconds +
                                                         ((sound && !soundLost) ? kSoundWaitSeconds : 0.0);
            const auto cap = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            wake_.WaitUntil(seen, std::min(cap, clock.FromLine(due)));
        }
    }

    // Finish: everything up to the moment of the stop goes into the file.
    const double end = clock.Started() ? clock.Now() : 0.0;
    takePictures(); // pictures live in the grab threads' memory
    grabber->Stop();
    if (sound && !soundLost && clock.Started())
        sound->AwaitLine(end, 300);
    if (sound)
        sound->Stop();
    if (clock.Started() && !writeFailed) {
        while (!writeFailed && (videoFrames * period < end || soundBlocks * blockSeconds < end))
            if (!step(end, true))
                break; // not a single picture was grabbed
    }
    queue.Clear();
    const int t = writer->WriteTrailer();
    if (t < 0 && !writeFailed) {
        RecordLog("finishing " + output + " failed: " + AvError(t));
        std::snprintf(text, sizeof text, "写入录制文件失败，失败代码 %d\n请重试！", t);
        Report(text);
    }
    writer.reset();
    // The file handed on is an ordinary one, its index in front. When that
    // cannot be made (a full disk), the recording stays as written, readable,
    // and its marker lets the next start finish it.
    const auto finishStart = std::chrono::steady_clock::now();
    const int f = Writer_Packet::CopyToOrdinary(output, output);
    if (f >= 0) {
        marker.Remove();
        RecordLog(
            "finished " + output + " in " +
            std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - finishStart).count()) +
            " s");
    } else {
        RecordLog("cannot finish " + output + " (kept as written): " + AvError(f));
    }
    return 0;
}
