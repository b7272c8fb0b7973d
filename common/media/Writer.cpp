#include "Writer.h"

Writer::~Writer()
{
    CloseFile();
    avformat_free_context(fmtCtx);
}

void Writer::CloseFile()
{
    if (fmtCtx && outFmt && !(outFmt->flags & AVFMT_NOFILE) && fmtCtx->pb)
        avio_closep(&fmtCtx->pb);
}

int Writer::Open(std::string p)
{
    if (fmtCtx)
        return AVERROR(EINVAL); // one file per writer
    const int r = avformat_alloc_output_context2(&fmtCtx, nullptr, nullptr, p.c_str());
    if (r < 0 || !fmtCtx) {
        fmtCtx = nullptr;
        return r < 0 ? r : AVERROR_MUXER_NOT_FOUND;
    }
    outFmt = fmtCtx->oformat;
    path = std::move(p);
    return 0;
}

void Writer::AddStream(AVStream** out, bool audio)
{
    if (out)
        *out = nullptr;
    if (!fmtCtx)
        return;
    AVStream* st = avformat_new_stream(fmtCtx, nullptr);
    if (!st)
        return;
    st->id = st->index;
    st->codecpar->codec_type = audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = audio ? outFmt->audio_codec : outFmt->video_codec;
    if (out)
        *out = st;
}

int Writer::WriteHeader(AVDictionary** options)
{
    if (!fmtCtx)
        return AVERROR(EINVAL);
    if (headerWritten)
        return 0;
    av_dump_format(fmtCtx, 0, path.c_str(), 1);
    if (!(outFmt->flags & AVFMT_NOFILE)) {
        AVDictionary* opts = nullptr;
        av_dict_set(&opts, "protocol_whitelist", "file", 0);
        // "file:" keeps a name with a colon from naming another protocol.
        const std::string url = "file:" + path;
        const int r = avio_open2(&fmtCtx->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &opts);
        av_dict_free(&opts);
        if (r < 0)
            return r;
    }
    const int r = avformat_write_header(fmtCtx, options);
    if (r < 0) {
        CloseFile();
        return r;
    }
    headerWritten = true;
    return 0;
}

int Writer::WriteTrailer()
{
    if (!fmtCtx || !headerWritten)
        return AVERROR(EINVAL);
    int r = av_write_trailer(fmtCtx);
    headerWritten = false;
    if (fmtCtx->pb && fmtCtx->pb->error < 0 && r >= 0)
        r = fmtCtx->pb->error;
    CloseFile();
    return r < 0 ? r : 0;
}

int Writer::WritePacket(AVPacket* pkt)
{
    if (!fmtCtx || !pkt)
        return AVERROR(EINVAL);
    if (!headerWritten) {
        av_packet_unref(pkt);
        return 0;
    }
    return av_interleaved_write_frame(fmtCtx, pkt);
}
