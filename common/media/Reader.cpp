/*
 * Opens a local media file through libavformat, picks one video and one sound stream and hands out
 * their packets, with helpers that turn the library's timestamps, rates and counts into bounded
 * numbers. Open closes what was open before, probes the streams and lets FindStream fill the
 * stream pointers, the indices and info, on which the other methods rely. ReadPacket then
 * renumbers packets to 0 or 1 and keeps the counters and the position, which Seek and Rewind start
 * over. The stream pointers belong to fmtCtx, so they end with Close.
 */
#include "Reader.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
}

int QuarterTurns(const AVStream* video)
{
    if (!video)
        return 0;
    size_t size = 0;
    const uint8_t* m = av_stream_get_side_data(video, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // The matrix is nine 32-bit integers; shorter side data would be read past its end.
    if (!m || size < 9 * sizeof(int32_t))
        return 0;
    // The matrix's angle is counter-clockwise; the turn that undoes it is clockwise.
    const double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(m));
    if (std::isnan(angle))
        return 0;
    // Rounds to the nearest quarter and wraps into 0..3, since % keeps the sign: a matrix angle of
    // 90 gives angle -90, q -1, and (-1 + 4) % 4 = 3.
    const long q = std::lround(angle / 90.0);
    return static_cast<int>(((q % 4) + 4) % 4);
}

double TimestampMs(int64_t ts, AVRational tb)
{
    if (ts == AV_NOPTS_VALUE || tb.den == 0)
        return 0;
    // Converting to double before multiplying keeps a large ts from overflowing 64 bits. A ts of
    // 180000 in 1/90000 gives 2000 ms.
    return static_cast<double>(ts) * tb.num * 1000.0 / tb.den;
}

int ClampMs(double ms)
{
    if (std::isnan(ms))
        return 0;
    // The limits are tested before the cast, because converting a double outside the int range is
    // undefined. The cast drops the fraction, so 33.9 becomes 33.
    if (ms >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (ms <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(ms);
}

int CountOrZero(int64_t n)
{
    return n >= 0 && n <= INT_MAX ? static_cast<int>(n) : 0;
}

namespace {

// Duration of a stream in its own time base; the container's duration when
// the stream does not know it (MKV); AV_NOPTS_VALUE when neither does.
int64_t StreamDuration(const AVFormatContext* fc, const AVStream* st)
{
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return st->duration;
    // The container counts in microseconds: 2000000 becomes 180000 ticks in a time base of
    // 1/90000.
    if (fc->duration != AV_NOPTS_VALUE && fc->duration > 0 && st->time_base.num > 0)
        return av_rescale_q(fc->duration, AV_TIME_BASE_Q, st->time_base);
    return AV_NOPTS_VALUE;
}

// A frame rate; 0 when it is unknown or beyond any real video (a stream's
// r_frame_rate can be a tick rate such as 90000).
double RateOf(AVRational r)
{
    if (r.num <= 0 || r.den <= 0)
        return 0;
    const double fps = av_q2d(r);
    // 30000/1001 passes as about 29.97, while 90000/1 gives 0, which sends FindStream on to the
    // average rate.
    return fps <= 1000 ? fps : 0;
}

// Channel mask of a layout. A layout without a native mask gets the library's default for its
// channel count, so two unnamed channels count as stereo (mask 3); 0 when there is no such
// default.
uint64_t MaskOf(const AVChannelLayout& l)
{
    if (l.order == AV_CHANNEL_ORDER_NATIVE)
        return l.u.mask;
    AVChannelLayout d{};
    av_channel_layout_default(&d, l.nb_channels);
    return d.order == AV_CHANNEL_ORDER_NATIVE ? d.u.mask : 0;
}

} // namespace

Reader::Reader() = default;

Reader::~Reader()
{
    Close();
}

void Reader::ResetCounters()
{
    packetCount[0] = packetCount[1] = 0;
    ended[0] = ended[1] = false;
    packetMs = 0;
}

int Reader::Open(std::string p)
{
    // Close is virtual: for a Reader_Frame this also closes the decoders and drops frames, held
    // packets and queued sound of the previous file.
    Close();
    info = StreamInfo{};
    // A FIFO or a device would block the demuxer for ever: regular files only.
    struct stat st {};
    if (stat(p.c_str(), &st) != 0)
        return AVERROR(errno);
    if (!S_ISREG(st.st_mode))
        return AVERROR(EINVAL);
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    // "file:" keeps a name with a colon from naming another protocol.
    const std::string url = "file:" + p;
    int r = avformat_open_input(&fmtCtx, url.c_str(), nullptr, &opts);
    // The library leaves the options it did not use in the dictionary, so it has to be freed on
    // success and failure alike.
    av_dict_free(&opts);
    if (r < 0) {
        // A failed open has already freed the context. The null also tells Reader_Frame::Open that
        // there is nothing to decode.
        fmtCtx = nullptr;
        return r;
    }
    // The probe decodes a few packets: a decoder without a thread pool
    // starts in half the time.
    std::vector<AVDictionary*> probe(fmtCtx->nb_streams, nullptr);
    for (AVDictionary*& o : probe)
        av_dict_set(&o, "threads", "1", 0);
    const int found = avformat_find_stream_info(fmtCtx, probe.data());
    for (AVDictionary*& o : probe)
        av_dict_free(&o);
    FindStream(&videoStream, 0);
    FindStream(&audioStream, 1);
    packet = av_packet_alloc();
    path = std::move(p);
    ResetCounters();
    isOpen = true;
    // A failed probe returns its code, but the reader stays open with the streams that were found.
    // A negative result therefore does not by itself mean closed; isOpen does.
    return found < 0 ? found : 0;
}

// Lets the library choose the best stream of the kind (0 video, otherwise sound) and copies its
// parameters into info. Without such a stream nothing is written, so the null pointers and -1
// indices left by Close stand.
void Reader::FindStream(AVStream** out, int kind)
{
    if (!fmtCtx)
        return;
    const int idx =
        av_find_best_stream(fmtCtx, kind == 0 ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (idx < 0)
        return;
    AVStream* st = fmtCtx->streams[idx];
    if (out)
        *out = st;
    const AVCodecParameters* par = st->codecpar;
    if (kind == 0) {
        videoStream = st;
        videoIndex = idx;
        info.videoCodecId = par->codec_id;
        info.videoBitRate = CountOrZero(par->bit_rate);
        // A size outside 1..16384 is stored as unknown, so users of info do not compute with a
        // damaged header's numbers.
        info.width = par->width > 0 && par->width <= 16384 ? par->width : 0;
        info.height = par->height > 0 && par->height <= 16384 ? par->height : 0;
        info.fps = RateOf(st->r_frame_rate);
        if (info.fps == 0)
            info.fps = RateOf(st->avg_frame_rate);
        info.frameCount = CountOrZero(st->nb_frames);
        info.quarterTurns = QuarterTurns(st);
        const int64_t d = StreamDuration(fmtCtx, st);
        info.durationMs = d == AV_NOPTS_VALUE ? 0 : av_rescale_q(d, st->time_base, AVRational{1, 1000});
    } else {
        audioStream = st;
        audioIndex = idx;
        info.audioCodecId = par->codec_id;
        info.audioBitRate = CountOrZero(par->bit_rate);
        info.sampleRate = par->sample_rate > 0 && par->sample_rate <= 768000 ? par->sample_rate : 0;
        const uint64_t mask = MaskOf(par->ch_layout);
        // A mask that does not fit an int becomes 0 instead of being cut to a different layout.
        info.channelLayout = mask <= INT_MAX ? static_cast<int>(mask) : 0;
        info.frameSize = CountOrZero(par->frame_size);
        info.channels =
            par->ch_layout.nb_channels > 0 && par->ch_layout.nb_channels <= 64 ? par->ch_layout.nb_channels : 0;
    }
}

// Loops until a packet belongs to a chosen stream. Any negative code, not just the end of the
// file, sets both ended flags, and out then gets the emptied packet.
int Reader::ReadPacket(AVPacket** out)
{
    if (!fmtCtx || !packet)
        return AVERROR(EINVAL);
    for (;;) {
        // The one packet is reused, so its old data must be released before the next read; this
        // also drops packets skipped by continue.
        av_packet_unref(packet);
        const int r = av_read_frame(fmtCtx, packet);
        if (r < 0) {
            ended[0] = ended[1] = true;
            if (out)
                *out = packet;
            return r;
        }
        int kind;
        if (packet->stream_index == videoIndex && videoStream)
            kind = 0;
        else if (packet->stream_index == audioIndex && audioStream)
            kind = 1;
        else
            continue; // a stream the reader did not choose
        // From here the index is the kind, not the position in fmtCtx->streams; DecodePacket and
        // IndexKeyFrames depend on that.
        packet->stream_index = kind;
        ++packetCount[kind];
        // The decoding time stands in for a missing presentation time. With neither, the position
        // keeps its previous value.
        const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (ts != AV_NOPTS_VALUE) {
            positionMs_ = TimestampMs(ts, StreamOf(kind)->time_base);
            packetMs = ClampMs(positionMs_);
        }
        if (out)
            *out = packet;
        return r;
    }
}

// Seeks by the video stream when there is one, otherwise by sound, since a key frame of the
// picture decides where decoding can start. Counters and position are reset even if the seek
// fails.
int Reader::Seek(int ms)
{
    AVStream* st = videoStream ? videoStream : audioStream;
    if (!fmtCtx || !st)
        return AVERROR(EINVAL);
    // The target goes into the stream's own ticks: 1500 ms is 135000 in 1/90000.
    const int64_t target = av_rescale_q(ms, AVRational{1, 1000}, st->time_base);
    const int r = av_seek_frame(fmtCtx, st->index, target, AVSEEK_FLAG_BACKWARD);
    ResetCounters();
    positionMs_ = 0;
    return r;
}

int Reader::Rewind()
{
    AVStream* st = videoStream ? videoStream : audioStream;
    if (!fmtCtx || !st)
        return AVERROR(EINVAL);
    const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // With start as both target and upper limit, the demuxer may land at or before the first
    // timestamp but not after it. If it refuses, the plain backward seek is tried.
    int r = avformat_seek_file(fmtCtx, st->index, INT64_MIN, start, start, 0);
    if (r < 0)
        r = av_seek_frame(fmtCtx, st->index, start, AVSEEK_FLAG_BACKWARD);
    ResetCounters();
    positionMs_ = 0;
    return r;
}

double Reader::GetPosition()
{
    return positionMs_;
}

int CompareCodecParams(const AVCodecParameters* a, const AVCodecParameters* b, bool strict)
{
    // Two nulls count as equal, one null as a mismatch.
    if (!a || !b)
        return a == b ? 0 : -1;
    if (a->codec_type != b->codec_type || a->codec_id != b->codec_id)
        return -1;
    if (!strict)
        return 0;
    if (a->codec_type == AVMEDIA_TYPE_VIDEO && (a->width != b->width || a->height != b->height))
        return -2;
    if (a->codec_type == AVMEDIA_TYPE_AUDIO &&
        (a->ch_layout.nb_channels != b->ch_layout.nb_channels || a->sample_rate != b->sample_rate))
        return -3;
    return 0;
}

int Reader::Compare(Reader* other, bool strict)
{
    if (!other)
        return -1;
    AVStream* v = videoStream;
    AVStream* w = other->videoStream;
    // The negations turn the pointers into booleans: true when just one side has video.
    if (!v != !w)
        return -1;
    if (v && w) {
        const AVCodecParameters* a = v->codecpar;
        const AVCodecParameters* b = w->codecpar;
        if (a->codec_type != b->codec_type || a->codec_id != b->codec_id)
            return -1;
        if (strict) {
            if (a->width != b->width || a->height != b->height)
                return -2;
            const AVRational tv = v->time_base, tw = w->time_base;
            if (tv.num <= 0 || tw.num <= 0)
                return -2;
            if (tv.den / tv.num != tw.den / tw.num) {
                const int64_t dv = StreamDuration(fmtCtx, v);
                const int64_t dw = StreamDuration(other->fmtCtx, w);
                // Without frame counts or durations the estimate cannot be made.
                if (w->nb_frames > 0 && v->nb_frames > 0 && dv != AV_NOPTS_VALUE && dw != AV_NOPTS_VALUE) {
                    // In double: damaged counts must not overflow.
                    const double estimate = static_cast<double>(dw / w->nb_frames) * static_cast<double>(v->nb_frames);
                    if (std::fabs(estimate - static_cast<double>(dv)) >= 5000000)
                        return -2;
                }
            }
            // Whole ticks per millisecond.
            if (tv.den / (int64_t(tv.num) * 1000) != tw.den / (int64_t(tw.num) * 1000))
                return -2;
        }
    }
    AVStream* x = audioStream;
    AVStream* y = other->audioStream;
    if (!x != !y)
        return -1;
    // Both sound streams exist here or neither does, so testing x is enough; two files without
    // sound match.
    return x ? CompareCodecParams(x->codecpar, y->codecpar, strict) : 0;
}

// May be called repeatedly: the library calls accept null pointers and leave them null. info and
// keyFrames are kept, so they can still be read after closing.
void Reader::Close()
{
    avformat_close_input(&fmtCtx);
    av_packet_free(&packet);
    videoStream = audioStream = nullptr;
    videoIndex = audioIndex = -1;
    isOpen = false;
}

double Reader::GetDuration(int stream)
{
    AVStream* st = StreamOf(stream == 0 ? 0 : 1);
    if (!fmtCtx || !st)
        return 0;
    return TimestampMs(StreamDuration(fmtCtx, st), st->time_base);
}

// Reads the whole file once to list its key frames, then leaves the reader at the start, so the
// caller's position is lost. Rewind is virtual and flushes a Reader_Frame's decoders too.
void Reader::IndexKeyFrames()
{
    keyFrames.clear();
    if (!fmtCtx || !videoStream)
        return;
    Rewind();
    int videoPackets = 0;
    AVPacket* p = nullptr;
    while (ReadPacket(&p) >= 0) {
        if (p->stream_index == 0) {
            // The mark takes the count before it is raised, so the first video packet is frame 0.
            if (p->flags & AV_PKT_FLAG_KEY)
                keyFrames.push_back({videoPackets, TimestampMs(p->pts, videoStream->time_base)});
            ++videoPackets;
        }
        av_packet_unref(p);
    }
    Rewind();
}

double GetVideoProperty(std::string path, int which)
{
    Reader r;
    // The result is not needed: after a failed open there is no video stream, and 0 is returned
    // below. The local reader closes the file on return.
    r.Open(std::move(path));
    AVStream* st = r.videoStream;
    if (!st)
        return 0;
    const double seconds = r.GetDuration(0) / 1000.0;
    switch (which) {
    case 0:
        return seconds;
    case 1:
        return static_cast<double>(st->nb_frames);
    case 2:
        return st->codecpar->width;
    case 3:
        return st->codecpar->height;
    case 4:
        // 300 frames in 10 seconds give 30000; an unknown duration gives 0 rather than a division
        // by zero.
        return seconds > 0 ? static_cast<double>(st->nb_frames) * 1000.0 / seconds : 0;
    default:
        return 0;
    }
}
