/*
 * Adds decoding to Reader: packets go from ReadPacket or the held_ queue through DecodePacket into
 * one reusable frame per stream, and ReadFrame hands these out with their time in frameMs.
 * SeekQueueAudio builds on this to stop at the first picture at or after a target while collecting
 * converted sound. Seek and Rewind must flush the decoders and clear the shared state together,
 * because frames, held packets and the drained and ready flags all belong to the old position.
 */
#include "Reader_Frame.h"

#include <algorithm>

#include "AudioFrame.h"

#include <cstring>

Reader_Frame::Reader_Frame() : frames{av_frame_alloc(), av_frame_alloc()}, seekFrame_(av_frame_alloc()) {}

Reader_Frame::~Reader_Frame()
{
    // Must run before the frames are freed, as it unreferences them, and before the base
    // destructor, which can no longer reach this class's Close.
    Reader_Frame::Close();
    av_frame_free(&frames[0]);
    av_frame_free(&frames[1]);
    av_frame_free(&seekFrame_);
}

int Reader_Frame::Open(std::string p)
{
    const int r = Reader::Open(std::move(p));
    if (!fmtCtx)
        return r;
    // Decoders are opened even after a failed probe, as long as the file is open; the probe's code
    // then takes precedence over theirs.
    const int d = OpenDecoders();
    if (r < 0)
        return r;
    return d;
}

int Reader_Frame::OpenDecoders()
{
    int result = 0;
    for (int k = 0; k < 2; ++k) {
        decoders[k].Close();
        AVStream* st = StreamOf(k);
        if (!st)
            continue;
        int threads = 0;
        if (k == 0 && pictureThreads > 0) {
            threads = pictureThreads;
        } else if (k == 0 && pictureThreads < 0) {
            // Each thread more costs processor time in handing pictures on.
            const int64_t pixels = static_cast<int64_t>(st->codecpar->width) * st->codecpar->height;
            // Rounds the pixel count up to units of 1280x720: 1920x1080 is 2.25 units and gets 3
            // threads, 3840x2160 is 9 and is cut to 4. An unknown size of 0 still gets 1.
            threads = static_cast<int>(std::clamp<int64_t>((pixels + 1280 * 720 - 1) / (1280 * 720), 1, 4));
        }
        const int r = decoders[k].Open(st->codecpar, st->time_base, threads);
        // Keeps the first error but goes on, so sound can play when the picture has no decoder and
        // the other way round.
        if (r < 0 && result == 0)
            result = r;
    }
    info.pixFmt = decoders[0].IsOpen() ? decoders[0].GetPixFmt() : 0;
    info.sampleFmt = decoders[1].IsOpen() ? decoders[1].GetSampleFmt() : 0;
    ClearState();
    return result;
}

// Forgets everything tied to the current position. The frames are emptied but stay allocated for
// reuse, while the held packets are owned by the queue and freed. lastVideo and pendingVideo just
// point at the reader's frames, so they are set to null.
void Reader_Frame::ClearState()
{
    for (int k = 0; k < 2; ++k) {
        drained[k] = ready[k] = false;
        lastMs[k] = 0;
        if (frames[k])
            av_frame_unref(frames[k]);
    }
    lastVideo = nullptr;
    lastFed_ = -1;
    for (AVPacket*& p : held_)
        av_packet_free(&p);
    held_.clear();
    pendingVideo = nullptr;
    if (seekFrame_)
        av_frame_unref(seekFrame_);
}

void Reader_Frame::ResetDecoders()
{
    OpenDecoders();
}

int Reader_Frame::Seek(int ms)
{
    const int r = Reader::Seek(ms);
    // Flushed even when the seek failed, as Reader::Seek has reset its counters by then as well.
    for (Decoder& d : decoders)
        d.Flush();
    ClearState();
    return r;
}

int Reader_Frame::Rewind()
{
    const int r = Reader::Rewind();
    for (Decoder& d : decoders)
        d.Flush();
    ClearState();
    return r;
}

void Reader_Frame::Close()
{
    decoders[0].Close();
    decoders[1].Close();
    ClearState();
    audioChunks.clear();
    Reader::Close();
}

int Reader_Frame::DecodePacket(AVPacket* pkt, AVFrame** out, int index)
{
    // A packet carries its own stream index from ReadPacket; index matters just for draining.
    const int k = pkt ? pkt->stream_index : index;
    if (k < 0 || k > 1 || !decoders[k].IsOpen()) {
        if (pkt)
            av_packet_unref(pkt);
        // Without a decoder there is nothing to drain. Marking it keeps ReadFrame from asking
        // again.
        if (!pkt && k >= 0 && k <= 1)
            drained[k] = true;
        return CODE_END;
    }
    const int r = decoders[k].Decode(pkt, frames[k]);
    if (pkt)
        av_packet_unref(pkt);
    if (r == CODE_FRAME) {
        lastMs[k] = TimestampMs(frames[k]->best_effort_timestamp, StreamOf(k)->time_base);
        if (out)
            *out = frames[k];
        return r;
    }
    // While draining, anything but a frame counts as the end, so an error cannot keep ReadFrame
    // trying.
    if (!pkt) {
        drained[k] = true;
        return CODE_END;
    }
    return r;
}

// Hands a decoded frame to the caller and publishes its time. Clearing ready allows the next drain
// step to reuse the frame.
void Reader_Frame::Take(int k, AVFrame** out)
{
    ready[k] = false;
    frameMs = ClampMs(lastMs[k]);
    if (k == 0)
        lastVideo = frames[k];
    *out = frames[k];
}

int Reader_Frame::ReadFrame(AVFrame** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!fmtCtx)
        return 0;
    AVFrame* f = nullptr;
    while (!held_.empty() || !(ended[0] && ended[1])) {
        // A packet may hold more than one frame: take them before reading on.
        if (lastFed_ >= 0 && decoders[lastFed_].Receive(frames[lastFed_]) == CODE_FRAME) {
            lastMs[lastFed_] = TimestampMs(frames[lastFed_]->best_effort_timestamp, StreamOf(lastFed_)->time_base);
            Take(lastFed_, out);
            return 1;
        }
        AVPacket* p = nullptr;
        if (!held_.empty()) {
            // Moving into a packet overwrites it without releasing its data, so it is emptied
            // first. The held packet then takes the same path as one just read.
            av_packet_unref(packet);
            av_packet_move_ref(packet, held_.front());
            av_packet_free(&held_.front());
            held_.pop_front();
            p = packet;
        } else if (ReadPacket(&p) < 0) {
            break;
        }
        // Remembered so that the next call first asks this decoder for further frames of the same
        // packet.
        lastFed_ = p->stream_index;
        if (DecodePacket(p, &f, lastFed_) == CODE_FRAME) {
            Take(lastFed_, out);
            return 1;
        }
    }
    // End of file: drain both decoders, the earlier frame first.
    for (int k = 0; k < 2; ++k) {
        // One frame per stream waits in ready until it is taken: decoding again before that would
        // overwrite it.
        if (!ready[k] && !drained[k] && DecodePacket(nullptr, &f, k) == CODE_FRAME)
            ready[k] = true;
    }
    int k = -1;
    if (ready[0] && ready[1])
        k = lastMs[0] > lastMs[1] ? 1 : 0;
    else if (ready[0])
        k = 0;
    else if (ready[1])
        k = 1;
    if (k < 0)
        return 0;
    Take(k, out);
    return 1;
}

std::unique_ptr<AudioFrame> Reader_Frame::MakeS16Converter()
{
    const AVCodecContext* c = decoders[1].ctx;
    if (!c || c->sample_rate <= 0 || c->ch_layout.nb_channels <= 0)
        return nullptr;
    AVChannelLayout def{};
    uint64_t mask = 0;
    // The converter takes a channel mask, so a layout without one is replaced by the default for
    // its channel count. With no mask at all there is no converter, and sound is not queued.
    if (c->ch_layout.order == AV_CHANNEL_ORDER_NATIVE) {
        mask = c->ch_layout.u.mask;
    } else {
        av_channel_layout_default(&def, c->ch_layout.nb_channels);
        mask = def.order == AV_CHANNEL_ORDER_NATIVE ? def.u.mask : 0;
        av_channel_layout_uninit(&def);
    }
    if (mask == 0)
        return nullptr;
    // Room for the largest sound frames of common codecs at the same rate.
    auto conv = std::make_unique<AudioFrame>(mask, static_cast<AVSampleFormat>(c->sample_fmt), c->sample_rate, 0, mask,
                                             c->sample_rate, 16384);
    if (!conv->IsValid())
        return nullptr;
    return conv;
}

bool Reader_Frame::QueueAudio(AudioFrame& converter, AVFrame* frame, int ms)
{
    AVFrame* out = converter.Convert(frame);
    if (!out || out->nb_samples <= 0)
        return false;
    // Two bytes per sample and channel: 1024 stereo samples are 4096 bytes.
    const int size = out->nb_samples * out->ch_layout.nb_channels * 2;
    AudioChunk chunk;
    chunk.data = std::make_unique<uint8_t[]>(static_cast<std::size_t>(size) + 1);
    std::memcpy(chunk.data.get(), out->data[0], static_cast<std::size_t>(size));
    chunk.size = size;
    chunk.ms = ms;
    audioChunks.push_back(std::move(chunk));
    return true;
}

// Looks in the demuxer's index without reading or moving. When no entry is found it returns
// targetMs, which makes the caller's test for skipping pictures fail.
int Reader_Frame::KeyFrameMsBefore(int targetMs) const
{
    if (!videoStream)
        return targetMs;
    const int64_t ts = av_rescale_q(targetMs, AVRational{1, 1000}, videoStream->time_base);
    const int i = av_index_search_timestamp(videoStream, ts, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* e = i >= 0 ? avformat_index_get_entry(videoStream, i) : nullptr;
    return e ? ClampMs(TimestampMs(e->timestamp, videoStream->time_base)) : targetMs;
}

int Reader_Frame::SeekQueueAudio(int targetMs, int mode)
{
    // Needed for mode 2, which does not go through Rewind and its ClearState.
    pendingVideo = nullptr;
    audioChunks.clear();
    if (!fmtCtx)
        return 0;
    std::unique_ptr<AudioFrame> conv = MakeS16Converter();
    if (mode == 1 || mode == 3 || mode == -1) {
        Rewind();
        if (targetMs > 0 && mode != -1)
            Seek(targetMs);
    }
    // Far before the target, pictures nothing refers to are not decoded:
    // the decoders' output trails their input by far fewer pictures than
    // the margin, so none near the target is ever left out. A key frame
    // closer to the target than the margin (or unknown) skips nothing.
    AVCodecContext* video = decoders[0].ctx;
    const int pictureMs = info.fps > 0 ? static_cast<int>(1000 / info.fps) : 200;
    // At 25 fps 32 pictures last 1280 ms, so 2000 applies; at 10 fps it is 3200, and with an
    // unknown rate 6400. For a target of 10000 ms at 25 fps, pictures are skipped until one at
    // 8000 or later comes out.
    const int margin = std::max(2000, 32 * pictureMs);
    if (video && targetMs - margin > 0 && KeyFrameMsBefore(targetMs) < targetMs - margin)
        video->skip_frame = AVDISCARD_NONREF;
    if (mode == 1 && onSoundAtTarget && conv && video) {
        ReadSoundFirst(targetMs, conv.get());
        onSoundAtTarget();
    }
    AVFrame* f = nullptr;
    while (ReadFrame(&f) == 1) {
        const int t = frameMs;
        if (f->width > 0) {
            if (video && t >= targetMs - margin)
                video->skip_frame = AVDISCARD_DEFAULT;
            if (t >= targetMs) {
                // Takes a reference of its own, because frames[0] is overwritten by the next
                // decode.
                av_frame_unref(seekFrame_);
                if (av_frame_ref(seekFrame_, f) >= 0)
                    pendingVideo = seekFrame_;
                break;
            }
        } else if (t >= targetMs && conv) {
            QueueAudio(*conv, f, t);
        }
    }
    // The loop can end before the margin is reached, at the end of the file for instance; the
    // decoder must not go on skipping pictures afterwards.
    if (video)
        video->skip_frame = AVDISCARD_DEFAULT;
    return pendingVideo ? 1 : 0;
}

void Reader_Frame::ReadSoundFirst(int targetMs, AudioFrame* converter)
{
    // Enough sound for the output to start on while the pictures are decoded.
    constexpr int kLeadMs = 250;
    constexpr std::size_t kMostHeld = 4096;
    AVPacket* p = nullptr;
    // The limit bounds memory when sound at the target is far away or never comes. Packets held by
    // then are still decoded by ReadFrame.
    while (held_.size() < kMostHeld && ReadPacket(&p) >= 0) {
        if (p->stream_index == 0) {
            AVPacket* copy = av_packet_alloc();
            if (!copy)
                break;
            // Moves the data, leaving the reader's packet empty for the next read. The queue now
            // owns the copy; ReadFrame or ClearState frees it.
            av_packet_move_ref(copy, p);
            held_.push_back(copy);
            continue;
        }
        AVFrame* f = nullptr;
        int r = DecodePacket(p, &f, 1);
        bool enough = false;
        while (r == CODE_FRAME) {
            const int t = ClampMs(lastMs[1]);
            if (t >= targetMs)
                QueueAudio(*converter, f, t);
            // For a target of 10000 ms, reading stops after the packet with a frame at 10250 or
            // later. Its remaining frames are still queued first, so no sound is lost between here
            // and ReadFrame.
            enough = enough || t >= targetMs + kLeadMs;
            if (decoders[1].Receive(frames[1]) != CODE_FRAME)
                break;
            lastMs[1] = TimestampMs(frames[1]->best_effort_timestamp, StreamOf(1)->time_base);
            f = frames[1];
        }
        if (enough)
            break;
    }
}
