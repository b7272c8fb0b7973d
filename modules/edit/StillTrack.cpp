/*
 * Stores PNG stills as the packets of a NUT file through libavformat, with the PNG made by Qt
 * rather than by a libavcodec encoder. The order is Open, then Add with rising times, then Close,
 * which fails when no still was added. Encode changes nothing in the track, so its bytes can be
 * kept and added again at a later time.
 */
#include "StillTrack.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QBuffer>

#include <cstring>

#include "ToolRunner.h"

namespace {
constexpr AVRational kMicroseconds{1, 1000000};
// Little compression: the stills are mostly transparent, and read once.
constexpr int kQuality = 90;
} // namespace

StillTrack::~StillTrack()
{
    // Also clears up after an Open that failed halfway; without Close the file gets no trailer.
    av_packet_free(&packet_);
    if (out_) {
        if (out_->pb)
            avio_closep(&out_->pb);
        avformat_free_context(out_);
    }
}

bool StillTrack::Open(const std::string& path, QSize size)
{
    if (out_ || size.isEmpty())
        return false;
    size_ = size;
    if (avformat_alloc_output_context2(&out_, nullptr, "nut", nullptr) < 0 || !out_)
        return false;
    stream_ = avformat_new_stream(out_, nullptr);
    packet_ = av_packet_alloc();
    if (!stream_ || !packet_)
        return false;
    AVCodecParameters* p = stream_->codecpar;
    p->codec_type = AVMEDIA_TYPE_VIDEO;
    p->codec_id = AV_CODEC_ID_PNG;
    p->format = AV_PIX_FMT_RGBA;
    p->width = size.width();
    p->height = size.height();
    stream_->time_base = kMicroseconds;
    // The "file:" prefix keeps a colon in the path from being read as the end of a protocol name.
    return avio_open(&out_->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE) >= 0 &&
           avformat_write_header(out_, nullptr) >= 0;
}

QByteArray StillTrack::Encode(const QImage& still) const
{
    if (still.size() != size_)
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    // Straight (not premultiplied) alpha in eight bits a channel: RGBA.
    if (!buffer.open(QIODevice::WriteOnly) ||
        !still.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG", kQuality))
        return {};
    return png;
}

bool StillTrack::Add(const QByteArray& png, long long fromUs)
{
    // lastUs_ starts at -1, so 0 is the earliest time taken; a time equal to the last one is
    // refused.
    if (!out_ || !out_->pb || png.isEmpty() || fromUs <= lastUs_)
        return false;
    if (av_new_packet(packet_, static_cast<int>(png.size())) < 0)
        return false;
    std::memcpy(packet_->data, png.constData(), static_cast<size_t>(png.size()));
    // Writing the header may have changed the stream's time base, so the time is converted to the
    // one now in force.
    packet_->pts = packet_->dts = av_rescale_q(fromUs, kMicroseconds, stream_->time_base);
    packet_->flags |= AV_PKT_FLAG_KEY;
    packet_->stream_index = stream_->index;
    lastUs_ = fromUs;
    const bool ok = av_write_frame(out_, packet_) >= 0;
    av_packet_unref(packet_);
    return ok;
}

bool StillTrack::Close()
{
    if (!out_ || !out_->pb || lastUs_ < 0)
        return false;
    // The trailer needs the file still open. The file is closed even when the trailer fails, and
    // out_->pb is then null, which makes a later Add or Close return false.
    const bool ok = av_write_trailer(out_) >= 0;
    return avio_closep(&out_->pb) >= 0 && ok;
}

void StillTrack::AddInput(std::vector<std::string>& args, const std::string& path)
{
    // Options apply to the input that follows them, so they go in before it.
    args.insert(args.end(), {"-threads", "1", "-f", "nut"});
    tool::AddInput(args, path);
}
