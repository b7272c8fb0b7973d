/*
 * Copies the packets of a media file into a new container without decoding them. CopyToOrdinary
 * runs the whole job: it opens a writer on the name from FinishingPath, lets CopyFrom move the
 * data, and renames the result over the output. CopyFrom needs a writer that is already open,
 * since it adds streams to fmtCtx before WriteHeader and ends with WriteTrailer.
 */
#include "Writer_Packet.h"

#include <cstdio>
#include <vector>

namespace {

struct InputCloser {
    AVFormatContext* ctx = nullptr;
    // Runs on each return path of CopyFrom. avformat_close_input accepts a null context, which is
    // what a failed open leaves behind.
    ~InputCloser() { avformat_close_input(&ctx); }
};

} // namespace

// Keeps the whole name and repeats the extension: "out/a.b.mp4" gives
// "out/.a.b.mp4.finishing.mp4", and "clip" gives ".clip.finishing". Staying in the same folder
// lets the later rename replace the output in one step.
std::string Writer_Packet::FinishingPath(const std::string& output)
{
    const std::size_t slash = output.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    // The extension stays last: it names the container.
    return dir + "." + name + ".finishing" + ext;
}

int Writer_Packet::CopyFrom(const std::string& input, double* seconds)
{
    if (seconds)
        *seconds = 0;
    if (!fmtCtx)
        return AVERROR(EINVAL);
    InputCloser in;
    AVDictionary* opts = nullptr;
    // Limits the input to local files, including files that a playlist-like input refers to. The
    // "file:" prefix below keeps a name with a colon from being taken for a protocol.
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + input;
    int r = avformat_open_input(&in.ctx, url.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    // An input that cannot be read holds no usable data.
    if (r < 0 || avformat_find_stream_info(in.ctx, nullptr) < 0)
        return AVERROR_INVALIDDATA;

    // Maps input stream numbers to output ones, -1 for streams left out. With text, picture and
    // sound at 0, 1 and 2 it becomes {-1, 0, 1}.
    std::vector<int> map(in.ctx->nb_streams, -1);
    for (unsigned i = 0; i < in.ctx->nb_streams; ++i) {
        const AVStream* s = in.ctx->streams[i];
        const AVMediaType type = s->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream* o = avformat_new_stream(fmtCtx, nullptr);
        if (!o)
            return AVERROR(ENOMEM);
        if ((r = avcodec_parameters_copy(o->codecpar, s->codecpar)) < 0)
            return r;
        // A tag belongs to the input's container; 0 lets the muxer pick the one its own format
        // needs.
        o->codecpar->codec_tag = 0;
        o->time_base = s->time_base;
        o->avg_frame_rate = s->avg_frame_rate;
        o->r_frame_rate = s->r_frame_rate;
        map[i] = o->index;
    }
    if (fmtCtx->nb_streams == 0)
        return AVERROR_INVALIDDATA;

    AVPacket* pkt = av_packet_alloc();
    if (!pkt)
        return AVERROR(ENOMEM);
    // The next packet worth copying; false at the end of what can be read (a
    // read error is the cut-off end of a recording: what came before stays).
    auto next = [&] {
        while (av_read_frame(in.ctx, pkt) >= 0) {
            const int si = pkt->stream_index;
            if (si >= 0 && si < static_cast<int>(map.size()) && map[si] >= 0 && !(pkt->flags & AV_PKT_FLAG_CORRUPT) &&
                pkt->size > 0)
                return true;
            av_packet_unref(pkt);
        }
        return false;
    };
    // The first usable packet is fetched before the header is written, so an input without one
    // fails before any output data exists.
    bool have = next();
    if (!have) {
        av_packet_free(&pkt);
        return AVERROR_INVALIDDATA; // nothing was ever written into it
    }
    AVDictionary* mux = nullptr;
    if (IsMp4Family(outFmt))
        av_dict_set(&mux, "movflags", "+faststart", 0);
    r = WriteHeader(&mux);
    av_dict_free(&mux);
    if (r < 0) {
        av_packet_free(&pkt);
        return r;
    }

    long long copied = 0;
    std::vector<int64_t> lastEnd(fmtCtx->nb_streams, 0);
    std::vector<AVRational> bases(fmtCtx->nb_streams);
    int failure = 0;
    for (; have; have = next()) {
        const int si = pkt->stream_index;
        AVStream* o = fmtCtx->streams[map[si]];
        // The header may have changed o->time_base, so the rescaling reads it here rather than
        // reusing the input's.
        av_packet_rescale_ts(pkt, in.ctx->streams[si]->time_base, o->time_base);
        pkt->stream_index = o->index;
        pkt->pos = -1;
        // Taken before the write, which takes over the packet's data and resets its fields. A last
        // picture at 48/25 s lasting 1/25 s ends at 1.96 s.
        const int64_t end = (pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts) + pkt->duration;
        if (end > lastEnd[o->index])
            lastEnd[o->index] = end;
        bases[o->index] = o->time_base;
        if ((r = av_interleaved_write_frame(fmtCtx, pkt)) < 0) {
            failure = r;
            break;
        }
        ++copied;
    }
    av_packet_free(&pkt);
    if (failure < 0)
        return failure;
    if (copied == 0)
        return AVERROR_INVALIDDATA;
    if ((r = WriteTrailer()) < 0)
        return r;
    // Streams that got no packet still have a zero denominator in bases and are passed over.
    if (seconds)
        for (unsigned i = 0; i < fmtCtx->nb_streams; ++i)
            if (bases[i].den > 0) {
                const double s = lastEnd[i] * av_q2d(bases[i]);
                if (s > *seconds)
                    *seconds = s;
            }
    return 0;
}

int Writer_Packet::CopyToOrdinary(const std::string& input, const std::string& output, double* seconds)
{
    const std::string temp = FinishingPath(output);
    int r;
    {
        // The inner block destroys the writer before the file is renamed or removed.
        Writer_Packet w;
        r = w.Open(temp);
        if (r >= 0)
            r = w.CopyFrom(input, seconds);
    }
    if (r >= 0 && std::rename(temp.c_str(), output.c_str()) != 0)
        r = AVERROR(errno);
    if (r < 0)
        std::remove(temp.c_str());
    return r;
}
