#include "FrameOutput.h"

#include <algorithm>
#include <climits>

#include "JobReporter.h"
#include "Reader_Frame.h"
#include "VideoFrame.h"

FrameOutput::FrameOutput() = default;

FrameOutput::~FrameOutput() = default;

int FrameOutput::ChannelMask(const StreamInfo& info)
{
    uint64_t mask = static_cast<uint32_t>(info.channelLayout);
    if (mask == 0 || av_popcount64(mask) != info.channels) {
        AVChannelLayout l{};
        av_channel_layout_default(&l, info.channels);
        mask = l.order == AV_CHANNEL_ORDER_NATIVE ? l.u.mask : 0;
    }
    return static_cast<int>(mask);
}

bool FrameOutput::Open(const std::string& path, const StreamInfo& info)
{
    if (info.width <= 0 || info.height <= 0 || info.fps <= 0 || info.sampleRate <= 0 || info.channels <= 0)
        return false;
    if (writer_.Open(path) < 0 ||
        writer_.OpenEncoders(Writer_Frame::kVideoBitRate, info.fps, info.width, info.height,
                             Writer_Frame::kAudioBitRate, info.sampleRate, ChannelMask(info)) < 0 ||
        writer_.WriteHeader(nullptr) < 0)
        return false;
    const AVCodecContext* audio = writer_.encoders[1].ctx;
    return sound_.Open(audio->sample_fmt, audio->ch_layout, audio->sample_rate, audio->frame_size,
                       (audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ||
                           (audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME));
}

bool FrameOutput::Write(AVFrame* f)
{
    if (!f)
        return true;
    if (f->width <= 0)
        return sound_.Add(f) && WriteSound(SoundLimit());
    const AVCodecContext* video = writer_.encoders[0].ctx;
    if (f->width != video->width || f->height != video->height)
        return false;
    AVFrame* picture = f;
    if (f->format != video->pix_fmt) {
        if (!convert_ || convert_->InputFrame()->format != f->format)
            convert_ = std::make_unique<VideoFrame>(static_cast<AVPixelFormat>(f->format), video->pix_fmt, f->width,
                                                    f->height, 32);
        picture = convert_->IsValid() ? convert_->Convert(f) : nullptr;
        if (!picture)
            return false;
    }
    // The encoder chooses its own picture types.
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    if (writer_.WriteFrame(picture) < 0)
        return false;
    ++pictures_;
    return WriteSound(SoundLimit());
}

long long FrameOutput::SoundLimit()
{
    return av_rescale_q(pictures_, av_inv_q(writer_.encoders[0].ctx->framerate),
                        AVRational{1, writer_.encoders[1].ctx->sample_rate});
}

bool FrameOutput::WriteSound(long long limit)
{
    while (AVFrame* s = sound_.Next(limit))
        if (writer_.WriteFrame(s) < 0)
            return false;
    return true;
}

bool FrameOutput::Finish()
{
    // The sound ends with the last picture.
    const long long limit = SoundLimit();
    bool ok = sound_.Align(limit) && WriteSound(limit);
    while (AVFrame* s = sound_.Rest())
        ok = writer_.WriteFrame(s) >= 0 && ok;
    return writer_.WriteTrailer() >= 0 && ok;
}

int FrameTimeMs(const AVFrame* f, AVRational tb, int previous)
{
    if (f->best_effort_timestamp == AV_NOPTS_VALUE || tb.den <= 0 || tb.num <= 0)
        return previous;
    const int64_t ms = av_rescale_rnd(f->best_effort_timestamp, 1000LL * tb.num, tb.den, AV_ROUND_ZERO);
    return static_cast<int>(std::clamp<int64_t>(ms, INT_MIN, INT_MAX));
}

int FrameProgress::Next(int t)
{
    accumulator_ += 100;
    long long pct = 0;
    if (info_.frameCount > 0)
        pct = accumulator_ / info_.frameCount;
    else if (durationMs_ > 0)
        pct = static_cast<long long>(std::max(0, t) * 100.0 / durationMs_);
    else
        return -1;
    const ProgressRange& range = ModuleProgress();
    const double value = (range.end.load() - range.start.load()) * static_cast<double>(pct) / 100.0 + range.start;
    return static_cast<int>(std::clamp(value, 0.0, 100.0));
}

bool CanEdit(Reader_Frame& r)
{
    return r.videoStream && r.audioStream && r.decoders[0].IsOpen() && r.decoders[1].IsOpen() && r.info.width > 0 &&
           r.info.height > 0 && r.info.fps > 0 && r.info.sampleRate > 0 && r.info.channels > 0;
}
