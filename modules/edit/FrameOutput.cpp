/*
 * Turns a stream of decoded pictures and sound into one or more files. Write crops, converts and
 * turns each picture, gives it a slot number and passes it to the single picture encoder; encoded
 * packets come out later and Route files them by timestamp. Sound waits in a queue until
 * SoundLimit, which follows the picture count, lets it through. Open must come first, Next
 * switches files in between, and Finish ends the sound, drains the encoder and closes the files.
 */
#include "FrameOutput.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <utility>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "JobReporter.h"
#include "Reader_Frame.h"
#include "VideoFrame.h"

FrameOutput::FrameOutput() : packet_(av_packet_alloc()) {}

FrameOutput::~FrameOutput()
{
    av_frame_free(&last_);
    files_.clear();
    av_packet_free(&packet_);
}

int FrameOutput::ChannelMask(const StreamInfo& info)
{
    // The declared mask is used only when it has as many bits as there are channels. Two channels
    // with mask 0 fall back to the default stereo layout, mask 3; a default layout without a
    // native mask gives 0.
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
    if (info.width <= 1 || info.height <= 1 || info.fps <= 0 || !packet_ || !files_.empty())
        return false;
    info_ = EvenSize(info);
    soundless_ = !HasSound(info);
    auto writer = std::make_unique<Writer_Frame>();
    writer->pictureOnly = soundless_;
    video_.displayOrder = !EvenlyTimed(info);
    // The writer is opened first because its stream tells which codec the picture encoder has to
    // use.
    if (writer->Open(path) < 0 || video_.Open(writer->streams[0]->codecpar->codec_id, Writer_Frame::kVideoBitRate,
                                              static_cast<uint64_t>(info_.width), info_.height, info_.fps) < 0)
        return false;
    files_.push_back(File{std::move(writer), 0, false});
    return OpenFile(path);
}

bool FrameOutput::OpenFile(const std::string& path)
{
    Writer_Frame& w = *files_.back().writer;
    w.pictureOnly = soundless_;
    // The first file arrives here already opened by Open; files added by Next have no format yet.
    // The codec must match, since one picture encoder feeds all files.
    if ((!w.outFmt && w.Open(path) < 0) || w.streams[0]->codecpar->codec_id != video_.ctx->codec_id ||
        w.OpenSoundEncoder(video_, info_.sampleRate, ChannelMask(info_)) < 0 || w.WriteHeader(nullptr) < 0)
        return false;
    if (soundless_)
        return true;
    const AVCodecContext* audio = w.encoders[1].ctx;
    sound_ = std::make_unique<SoundQueue>();
    return sound_->Open(audio->sample_fmt, audio->ch_layout, audio->sample_rate, audio->frame_size,
                        (audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ||
                            (audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME));
}

bool FrameOutput::Next(const std::string& path)
{
    // EndSound may raise pictures_ through CoverSound, so it comes before EndPictures fixes the
    // last duration and before the new file takes pictures_ as its start.
    if (files_.empty() || !EndSound())
        return false;
    EndPictures();
    files_.push_back(File{std::make_unique<Writer_Frame>(), pictures_, false});
    keyNext_ = true;
    Resume();
    av_frame_free(&last_);
    return OpenFile(path);
}

bool FrameOutput::Write(AVFrame* f, int ms)
{
    if (!f)
        return true;
    if (files_.empty() || (!sound_ && !soundless_))
        return false;
    if (f->width <= 0)
        return soundless_ || (sound_->Add(f) && WriteSound(SoundLimit()));
    CropToEven(f);
    const bool sidesTurned = info_.quarterTurns % 2 == 1;
    // The encoder has the upright size while this picture is still unturned, so the sides are
    // compared crosswise for a quarter turn.
    if ((sidesTurned ? f->height : f->width) != video_.ctx->width ||
        (sidesTurned ? f->width : f->height) != video_.ctx->height)
        return false;
    AVFrame* picture = f;
    if (f->format != video_.ctx->pix_fmt) {
        if (!convert_ || convert_->InputFrame()->format != f->format)
            convert_ = std::make_unique<VideoFrame>(static_cast<AVPixelFormat>(f->format), video_.ctx->pix_fmt,
                                                    f->width, f->height, 32);
        picture = convert_->IsValid() ? convert_->Convert(f) : nullptr;
        if (!picture)
            return false;
    }
    if (!(picture = turn_.Turn(picture, info_.quarterTurns)))
        return false;
    long long slot = pictures_;
    if (ms != INT_MIN) {
        if (runStartMs_ == INT_MIN) {
            runStartMs_ = ms;
            runStartSlot_ = pictures_;
            lastIntervalMs_ = 0;
        } else if (lastMs_ != INT_MIN) {
            lastIntervalMs_ = ms - lastMs_;
        }
        lastMs_ = ms;
        // At 25 fps, with a run that began at 1000 ms in slot 10, a picture at 1080 ms goes to
        // slot 10 + 2 = 12. If pictures_ is 11, slot 11 has no picture of its own and the one
        // before lasts longer.
        slot = runStartSlot_ + std::llround(static_cast<double>(ms - runStartMs_) * info_.fps / 1000.0);
        if (slot < pictures_)
            return true; // its slot is taken
    }
    av_frame_free(&last_);
    last_ = av_frame_clone(picture);
    return EncodePicture(picture, slot);
}

bool FrameOutput::EncodePicture(AVFrame* picture, long long slot)
{
    // The encoder chooses its own picture types but a file's first.
    picture->pict_type = keyNext_ ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    picture->pts = slot;
    // The picture before lasts until this one.
    if (const auto last = durations_.find(lastSlot_); last != durations_.end())
        last->second = slot - lastSlot_;
    durations_[slot] = 1;
    lastSlot_ = slot;
    // The durations are set before this call: the encoder may give out the earlier picture's
    // packet now, and Route takes its duration from the map.
    if (!Encode(picture))
        return false;
    keyNext_ = false;
    pictures_ = slot + 1;
    return WriteSound(SoundLimit());
}

bool FrameOutput::CoverSound()
{
    if (soundless_ || !last_ || !sound_ || lastIntervalMs_ <= 0)
        return true;
    // A last interval of 120 ms at 25 fps covers 3 slots, so at most 2 are added. At 48000 Hz half
    // a slot is 960 samples; slots are added only while the sound outruns the pictures by more
    // than that.
    const long long extra = std::llround(lastIntervalMs_ * info_.fps / 1000.0) - 1;
    const long long half = info_.sampleRate / std::max(1LL, std::llround(2 * info_.fps));
    for (long long k = 0; k < extra && sound_->Sent() + sound_->Queued() > SoundLimit() + half; ++k)
        ++pictures_;
    return true;
}

void FrameOutput::EndPictures()
{
    // The file's last picture lasts to its end.
    if (const auto last = durations_.find(lastSlot_); last != durations_.end())
        last->second = pictures_ - lastSlot_;
    // Without this reset the next file's first picture would change a duration in the file just
    // ended.
    lastSlot_ = -1;
}

bool FrameOutput::Encode(AVFrame* picture)
{
    int r = video_.Encode(picture, packet_);
    while (r == CODE_FRAME) {
        if (!Route())
            return false;
        r = video_.Receive(packet_);
    }
    if (picture)
        return r == CODE_MORE;
    return r == CODE_END && video_.LastError() >= 0;
}

bool FrameOutput::Route()
{
    // Packets come in decoding order, and a file's first picture opens a
    // closed group: every packet of a file comes before the next file's,
    // and the first of each file is a key frame.
    const int64_t pts = packet_->pts;
    // With files that start at 0 and 50, a packet of timestamp 50 closes the first one before it
    // is written to the second.
    bool ok = pts != AV_NOPTS_VALUE && pts >= files_.front().start;
    while (ok && files_.size() > 1 && pts >= files_[1].start)
        ok = CloseFront();
    File& file = files_.front();
    if (!ok || (!file.started && !(packet_->flags & AV_PKT_FLAG_KEY))) {
        av_packet_unref(packet_);
        return false;
    }
    file.started = true;
    // Each picture lasts until the next one's slot.
    const auto d = durations_.find(pts);
    if (d != durations_.end()) {
        packet_->duration = d->second;
        durations_.erase(d);
    }
    return file.writer->WriteVideoPacket(packet_, video_, file.start) >= 0;
}

bool FrameOutput::CloseFront()
{
    const bool ok = files_.front().writer->WriteTrailer() >= 0;
    // Removed even when the trailer failed, so that Finish's loop ends.
    files_.pop_front();
    return ok;
}

long long FrameOutput::SoundLimit()
{
    if (soundless_)
        return 0;
    const AVCodecContext* audio = files_.back().writer->encoders[1].ctx;
    // 50 pictures at 25 fps allow 96000 samples at 48000 Hz. The count starts anew in each file
    // because every file has its own sound encoder.
    return av_rescale_q(pictures_ - files_.back().start, av_inv_q(video_.ctx->framerate),
                        AVRational{1, audio->sample_rate});
}

bool FrameOutput::WriteSound(long long limit)
{
    if (soundless_)
        return true;
    Writer_Frame& w = *files_.back().writer;
    while (AVFrame* s = sound_->Next(limit))
        if (w.WriteFrame(s) < 0)
            return false;
    return true;
}

bool FrameOutput::EndSound()
{
    if (soundless_)
        return true;
    if (!CoverSound())
        return false;
    const long long limit = SoundLimit();
    bool ok = sound_->Align(limit) && WriteSound(limit);
    while (AVFrame* s = sound_->Rest())
        ok = files_.back().writer->WriteFrame(s) >= 0 && ok;
    return ok;
}

bool FrameOutput::Finish()
{
    if (files_.empty() || (!sound_ && !soundless_))
        return false;
    // Each step runs even after a failure, so all files are closed; ok only remembers it.
    bool ok = EndSound();
    EndPictures();
    ok = Encode(nullptr) && ok;
    while (!files_.empty())
        ok = CloseFront() && ok;
    return ok;
}

int FrameTimeMs(const AVFrame* f, AVRational tb, int previous)
{
    if (f->best_effort_timestamp == AV_NOPTS_VALUE || tb.den <= 0 || tb.num <= 0)
        return previous;
    // Timestamp 1001 in units of 1/30000 s is 33.37 ms and gives 33.
    const int64_t ms = av_rescale_rnd(f->best_effort_timestamp, 1000LL * tb.num, tb.den, AV_ROUND_ZERO);
    return static_cast<int>(std::clamp<int64_t>(ms, INT_MIN, INT_MAX));
}

int FrameProgress::Next(int t)
{
    // Frame 30 of 120 gives 3000 / 120 = 25 percent; on a module range of 50 to 100 that is 62.5,
    // returned as 62. More frames than declared are held at 100 by the clamp.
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
    const bool sound = !r.audioStream || (r.decoders[1].IsOpen() && r.info.sampleRate > 0 && r.info.channels > 0);
    return r.videoStream && r.decoders[0].IsOpen() && sound && r.info.width > 1 && r.info.height > 1 && r.info.fps > 0;
}

bool HasSound(const StreamInfo& info)
{
    return info.sampleRate > 0 && info.channels > 0;
}

StreamInfo ShownSize(StreamInfo info)
{
    if (info.quarterTurns % 2 == 1)
        std::swap(info.width, info.height);
    return info;
}

bool EvenlyTimed(const StreamInfo& info)
{
    if (info.frameCount <= 0 || info.durationMs <= 0 || info.fps <= 0)
        return false;
    const double expected = static_cast<double>(info.durationMs) * info.fps / 1000.0;
    // Ten seconds at 25 fps expect 250 pictures; the tolerance is then 2.5, so 252 passes and 253
    // does not.
    return std::fabs(info.frameCount - expected) <= std::max(1.5, expected * 0.01);
}

StreamInfo EvenSize(StreamInfo info)
{
    // Made even before the sides are swapped, in the same order as Write crops and then turns.
    info.width &= ~1;
    info.height &= ~1;
    return ShownSize(info);
}

PictureTurner::~PictureTurner()
{
    av_frame_free(&out_);
}

AVFrame* PictureTurner::Turn(AVFrame* in, int quarters)
{
    // Brings negative or large counts into 0 to 3: -1 becomes 3.
    quarters = ((quarters % 4) + 4) % 4;
    if (quarters == 0)
        return in;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(in->format));
    // The loop below moves single bytes, hence the 8-bit depth. A quarter turn swaps the sides of
    // the chroma planes, so they must be reduced equally in both directions.
    if (!d || !(d->flags & AV_PIX_FMT_FLAG_PLANAR) || (d->flags & AV_PIX_FMT_FLAG_HWACCEL) || d->comp[0].depth != 8 ||
        (quarters % 2 == 1 && d->log2_chroma_w != d->log2_chroma_h))
        return nullptr;
    if (!out_ && !(out_ = av_frame_alloc()))
        return nullptr;
    // A buffer of its own each time: the encoder may still hold the last one.
    av_frame_unref(out_);
    out_->format = in->format;
    out_->width = quarters % 2 ? in->height : in->width;
    out_->height = quarters % 2 ? in->width : in->height;
    if (av_frame_get_buffer(out_, 0) < 0 || av_frame_copy_props(out_, in) < 0)
        return nullptr;
    const int planes = av_pix_fmt_count_planes(static_cast<AVPixelFormat>(in->format));
    for (int p = 0; p < planes; ++p) {
        const bool chroma = (p == 1 || p == 2) && !(d->flags & AV_PIX_FMT_FLAG_RGB);
        const int w = chroma ? AV_CEIL_RSHIFT(in->width, d->log2_chroma_w) : in->width;
        const int h = chroma ? AV_CEIL_RSHIFT(in->height, d->log2_chroma_h) : in->height;
        const uint8_t* src = in->data[p];
        uint8_t* dst = out_->data[p];
        const int sl = in->linesize[p];
        const int dl = out_->linesize[p];
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = src + static_cast<std::ptrdiff_t>(y) * sl;
            for (int x = 0; x < w; ++x) {
                int tx = x;
                int ty = y;
                if (quarters == 1) { // clockwise: the left column becomes the top row
                    // In a plane of height 2 the sample at x 0, y 0 goes to column 1, row 0: top
                    // left becomes top right.
                    tx = h - 1 - y;
                    ty = x;
                } else if (quarters == 2) {
                    tx = w - 1 - x;
                    ty = h - 1 - y;
                } else {
                    tx = y;
                    ty = w - 1 - x;
                }
                dst[static_cast<std::ptrdiff_t>(ty) * dl + tx] = row[x];
            }
        }
    }
    return out_;
}

void CropToEven(AVFrame* f)
{
    if (!(f->width & 1) && !(f->height & 1))
        return;
    f->crop_left = f->crop_top = 0;
    // Only right and bottom are cropped, so the plane pointers stay and just the size shrinks: 853
    // becomes 852.
    f->crop_right = static_cast<size_t>(f->width & 1);
    f->crop_bottom = static_cast<size_t>(f->height & 1);
    av_frame_apply_cropping(f, AV_FRAME_CROP_UNALIGNED);
}
