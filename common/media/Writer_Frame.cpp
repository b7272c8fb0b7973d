/*
 * Encodes pictures and sound and muxes them into one file. Open makes the streams; SetEncoders or
 * OpenSoundEncoder fills in their parameters, which must be in place before WriteHeader writes
 * them out. WriteFrame then stamps and encodes each frame, and the packets pass through the shared
 * `packet` to WriteEncoded, which sets stream, duration and time base before the muxer gets them.
 * Index 0 is the picture and 1 the sound in streams, encoders and nextPts.
 */
#include "Writer_Frame.h"

Writer_Frame::Writer_Frame() : packet(av_packet_alloc()) {}

Writer_Frame::~Writer_Frame()
{
    encoders[0].Close();
    encoders[1].Close();
    av_packet_free(&packet);
}

int Writer_Frame::Open(std::string p)
{
    const int r = Writer::Open(std::move(p));
    if (r < 0)
        return r;
    AddStream(&streams[0], false);
    if (!pictureOnly)
        AddStream(&streams[1], true);
    // After a failure from here on fmtCtx stays set, so Writer::Open refuses a second try on the
    // same object.
    if (!streams[0] || (!pictureOnly && !streams[1]) || !packet)
        return AVERROR(ENOMEM);
    if (streams[0]->codecpar->codec_id == AV_CODEC_ID_NONE ||
        (streams[1] && streams[1]->codecpar->codec_id == AV_CODEC_ID_NONE))
        return AVERROR(EINVAL); // a container without default picture and sound codecs
    return 0;
}

int Writer_Frame::SetEncoders(StreamInfo info)
{
    return OpenEncoders(kVideoBitRate, info.fps, info.width, info.height, kAudioBitRate, info.sampleRate,
                        info.channelLayout);
}

int Writer_Frame::OpenEncoders(int, double fps, int width, int height, int, int sampleRate, int channelLayout)
{
    if (!streams[0] || (!pictureOnly && !streams[1]))
        return AVERROR(EINVAL);
    // Growing is read here, so SetGrowing has to come before the encoders are opened, not just
    // before WriteHeader.
    encoders[0].lowDelay = Growing();
    int r = encoders[0].Open(streams[0]->codecpar->codec_id, kVideoBitRate, static_cast<uint64_t>(width), height, fps);
    if (r < 0)
        return r;
    if ((r = encoders[0].CopyParamsTo(streams[0])) < 0)
        return r;
    streams[0]->time_base = encoders[0].GetTimeBase();
    nextPts[0] = 0;

    return OpenSound(sampleRate, channelLayout);
}

int Writer_Frame::OpenSoundEncoder(Encoder& video, int sampleRate, int channelLayout)
{
    if (!streams[0] || (!pictureOnly && !streams[1]) || !video.IsOpen())
        return AVERROR(EINVAL);
    // With this object's picture encoder closed, WriteTrailer drains only the sound; what is left
    // in `video` is for the caller to fetch.
    encoders[0].Close();
    const int r = video.CopyParamsTo(streams[0]);
    if (r < 0)
        return r;
    streams[0]->time_base = video.GetTimeBase();
    nextPts[0] = 0;
    return OpenSound(sampleRate, channelLayout);
}

int Writer_Frame::OpenSound(int sampleRate, int channelLayout)
{
    if (pictureOnly)
        return 0;
    // Goes through uint32_t so that a layout with bit 31 set is not sign-extended into the upper
    // half.
    const uint64_t layout = static_cast<uint32_t>(channelLayout);
    const int r = encoders[1].Open(streams[1]->codecpar->codec_id, kAudioBitRate, layout, 0, sampleRate);
    if (r < 0)
        return r;
    if (const int c = encoders[1].CopyParamsTo(streams[1]); c < 0)
        return c;
    streams[1]->time_base = encoders[1].GetTimeBase();
    nextPts[1] = 0;
    return 0;
}

bool Writer_Frame::NeedVideo()
{
    if (pictureOnly)
        return true;
    // With time bases 1/25 and 1/48000, nextPts of 25 and 47104 are 1 s and 0.981 s, so sound is
    // due. A tie goes to the picture.
    return av_compare_ts(nextPts[0], encoders[0].GetTimeBase(), nextPts[1], encoders[1].GetTimeBase()) <= 0;
}

int Writer_Frame::WriteEncoded(int kind)
{
    return WriteEncoded(kind, encoders[kind].GetTimeBase());
}

int Writer_Frame::WriteVideoPacket(AVPacket* p, Encoder& video, int64_t start)
{
    if (!streams[0])
        return AVERROR(EINVAL);
    if (p != packet)
        av_packet_move_ref(packet, p);
    // With start 300, a pts of 310 becomes 10. AV_NOPTS_VALUE means no timestamp and must stay as
    // it is.
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts -= start;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts -= start;
    return WriteEncoded(0, video.GetTimeBase());
}

int Writer_Frame::WriteEncoded(int kind, AVRational timeBase)
{
    // A picture lasts one tick of the encoder's time base, or until the
    // next one's time; without it the container would end the track before
    // the last picture.
    if (kind == 0) {
        // The keys are in the encoder's time base, so the lookup has to come before the rescaling.
        const auto d = durations_.find(packet->pts);
        if (d != durations_.end()) {
            packet->duration = d->second;
            durations_.erase(d);
        }
        if (packet->duration <= 0)
            packet->duration = 1;
    }
    packet->stream_index = streams[kind]->index;
    // avformat_write_header may change a stream's time base, so it is read afresh for each packet.
    // From 1/30 to 1/15360, pts 3 becomes 1536.
    av_packet_rescale_ts(packet, timeBase, streams[kind]->time_base);
    const int w = WritePacket(packet);
    av_packet_unref(packet);
    return w;
}

int Writer_Frame::WritePackets(int kind)
{
    Encoder& enc = encoders[kind];
    for (;;) {
        const int r = enc.Receive(packet);
        if (r == CODE_MORE)
            return 0;
        if (r == CODE_END)
            return enc.LastError();
        const int w = WriteEncoded(kind);
        if (w < 0)
            return w;
    }
}

int Writer_Frame::WriteFrame(AVFrame* frame)
{
    if (!frame)
        return 0;
    const int kind = frame->width < 1 ? 1 : 0;
    Encoder& enc = encoders[kind];
    if (!enc.IsOpen())
        return AVERROR(EINVAL);
    frame->pts = nextPts[kind];
    nextPts[kind] += frame->nb_samples > 0 ? frame->nb_samples : 1;
    if (kind == 0 && enc.displayOrder) {
        // Picture 10 is entered with 1 tick; if the caller then moves nextPts[0] to 15, this call
        // makes it 5 before the new picture is entered.
        EndPictures(frame->pts);
        durations_[frame->pts] = 1;
        lastPicture_ = frame->pts;
    }
    const int r = enc.Encode(frame, packet);
    if (r == CODE_END)
        return enc.LastError() < 0 ? enc.LastError() : AVERROR_EOF;
    // Encode has already put the first packet into `packet`; it must be written before
    // WritePackets fetches the next one into the same place.
    if (r == CODE_FRAME) {
        const int w = WriteEncoded(kind);
        if (w < 0)
            return w;
        return WritePackets(kind);
    }
    return 0;
}

void Writer_Frame::EndPictures(int64_t end)
{
    // Has no effect once the picture's packet has been handed on, since WriteEncoded has erased
    // its entry by then.
    if (const auto last = durations_.find(lastPicture_); last != durations_.end() && end > lastPicture_)
        last->second = end - lastPicture_;
}

int Writer_Frame::WriteTrailer()
{
    int first = 0;
    for (int kind : {1, 0}) {
        Encoder& enc = encoders[kind];
        if (!enc.IsOpen())
            continue;
        int r = enc.Encode(nullptr, packet);
        while (r == CODE_FRAME) {
            const int w = WriteEncoded(kind);
            // A failure is kept and the draining goes on, so the trailer is still written for what
            // did reach the file.
            if (w < 0 && first == 0)
                first = w;
            r = enc.Receive(packet);
        }
        if (enc.LastError() < 0 && first == 0)
            first = enc.LastError();
    }
    // Without a header the drained packets were dropped, so this counts as a failure even if the
    // encoders reported none.
    if (!headerWritten)
        return first < 0 ? first : AVERROR(EINVAL);
    const int t = Writer::WriteTrailer();
    return first < 0 ? first : t;
}
