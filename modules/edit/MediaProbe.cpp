/*
 * Reads the basic facts of a file's picture and sound streams into plain structs, which the other
 * functions work on without opening the file again. ProbeMedia fills a ProbedFile, CompareMedia
 * sets two of them side by side and answers with a code, and InfoOf turns one into the figures to
 * report. Unknown lengths are stored as 0, and DurationUs relies on that to fall back from the
 * stream's length to the container's.
 */
#include "MediaProbe.h"

#include <cmath>
#include <cstdlib>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace {

void Fill(const AVStream* s, ProbedStream* out)
{
    const AVCodecParameters* p = s->codecpar;
    out->present = true;
    out->codecType = p->codec_type;
    out->codecId = p->codec_id;
    out->width = p->width;
    out->height = p->height;
    out->tbNum = s->time_base.num;
    out->tbDen = s->time_base.den;
    out->duration = s->duration == AV_NOPTS_VALUE || s->duration < 0 ? 0 : s->duration;
    out->frames = s->nb_frames > 0 ? s->nb_frames : 0;
    out->avgFps = s->avg_frame_rate.den > 0 ? av_q2d(s->avg_frame_rate) : 0;
    out->channels = p->ch_layout.nb_channels;
    out->sampleRate = p->sample_rate;
}

std::int64_t ToMicroseconds(std::int64_t ticks, int num, int den)
{
    // An unusable time base gives 0, which DurationUs takes as an unknown length.
    if (num <= 0 || den <= 0)
        return 0;
    return av_rescale_q(ticks, AVRational{num, den}, AVRational{1, 1000000});
}

std::int64_t DurationUs(const ProbedStream& s, std::int64_t containerUs)
{
    const std::int64_t us = ToMicroseconds(s.duration, s.tbNum, s.tbDen);
    return us > 0 ? us : containerUs;
}

} // namespace

int ProbeMedia(const std::string& path, ProbedFile* out)
{
    *out = ProbedFile{};
    AVFormatContext* ctx = nullptr;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + path;
    int rc = avformat_open_input(&ctx, url.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    // A failed open has already freed the context, so there is nothing to close here; every later
    // exit has to close it.
    if (rc < 0)
        return rc;
    rc = avformat_find_stream_info(ctx, nullptr);
    if (rc < 0) {
        avformat_close_input(&ctx);
        return rc;
    }
    const int v = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v >= 0)
        Fill(ctx->streams[v], &out->video);
    // Passing v prefers sound from the same program as the chosen picture. A stream that is not
    // found keeps present false and is not an error.
    const int a = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, v, nullptr, 0);
    if (a >= 0)
        Fill(ctx->streams[a], &out->audio);
    out->durationUs = ctx->duration == AV_NOPTS_VALUE || ctx->duration < 0 ? 0 : ctx->duration;
    avformat_close_input(&ctx);
    return 0;
}

namespace {

bool SameCodec(const ProbedStream& a, const ProbedStream& b)
{
    if (a.present != b.present)
        return false;
    return !a.present || (a.codecType == b.codecType && a.codecId == b.codecId);
}

// Frame timing as the engine has always compared it: with different time
// bases, this file's length at the reference's frame duration may be off by
// less than 5 s; and the time bases must agree in thousandths of a second.
bool SameTiming(const ProbedFile& f, const ProbedFile& r)
{
    const ProbedStream& a = f.video;
    const ProbedStream& b = r.video;
    if (a.tbNum != b.tbNum || a.tbDen != b.tbDen) {
        const std::int64_t refUs = DurationUs(b, r.durationUs);
        if (b.frames > 0 && a.frames > 0) {
            const double refFrameUs = static_cast<double>(refUs) / static_cast<double>(b.frames);
            const double expected = refFrameUs * static_cast<double>(a.frames);
            // With a reference of 2500 frames in 100 s, a frame lasts 40000 us, so a file of 250
            // frames is expected to last 10 s and passes when its length lies between 5 and 15 s,
            // both ends excluded.
            if (std::fabs(expected - static_cast<double>(DurationUs(a, f.durationUs))) >= 5000000.0)
                return false;
        }
    }
    // A zero numerator would divide by zero below, so such time bases have to be identical.
    if (a.tbNum <= 0 || b.tbNum <= 0)
        return a.tbNum == b.tbNum && a.tbDen == b.tbDen;
    return a.tbDen / (a.tbNum * 1000) == (b.tbDen / 1000) * b.tbNum;
}

} // namespace

int CompareMedia(const ProbedFile& file, const ProbedFile& reference, bool strict)
{
    // The first difference found decides the code: a file that differs in both picture size and
    // sound codec gives -2 when strict, -1 otherwise.
    if (!SameCodec(file.video, reference.video))
        return -1;
    if (strict && file.video.present) {
        if (file.video.width != reference.video.width || file.video.height != reference.video.height)
            return -2;
        if (!SameTiming(file, reference))
            return -2;
    }
    if (!SameCodec(file.audio, reference.audio))
        return -1;
    if (strict && file.audio.present &&
        (file.audio.channels != reference.audio.channels || file.audio.sampleRate != reference.audio.sampleRate))
        return -3;
    return 0;
}

ProbedInfo InfoOf(const ProbedFile& file)
{
    ProbedInfo info;
    const ProbedStream& v = file.video;
    if (v.present) {
        info.width = v.width;
        info.height = v.height;
        const double ms = static_cast<double>(DurationUs(v, file.durationUs) / 1000); // whole milliseconds
        if (v.frames > 0) {
            info.frameCount = static_cast<double>(v.frames);
            info.fps = ms > 0 ? info.frameCount * 1000.0 / ms : v.avgFps;
        } else {
            // Containers without a frame count: the count the rate and length give.
            info.fps = v.avgFps;
            // Adding 0.5 before floor rounds to the nearest frame: 29.97 fps over 10010 ms is
            // 299.9997, reported as 300.
            info.frameCount = v.avgFps > 0 && ms > 0 ? std::floor(v.avgFps * ms / 1000.0 + 0.5) : 0;
        }
    }
    if (file.audio.present) {
        info.channels = file.audio.channels;
        info.sampleRate = file.audio.sampleRate;
    }
    return info;
}
