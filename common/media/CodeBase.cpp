/*
 * Drives libavcodec's send and receive calls for one codec context, decoding or encoding. Decode
 * and Encode queue a reference to the input, or note that draining is wanted, and then call Pump,
 * which feeds the queue to the codec and takes at most one result. Receive runs Pump without new
 * input. Open must succeed first; without a context these calls return CODE_END. The queue and the
 * two drain flags carry state between calls, and Close resets them.
 */
#include "CodeBase.h"

#include <algorithm>
#include <thread>

extern "C" {
#include <libavutil/opt.h>
}

CodeBase::~CodeBase()
{
    avcodec_free_context(&ctx);
}

int CodeBase::GetFrameSize()
{
    return ctx ? ctx->frame_size : 0;
}
AVRational CodeBase::GetTimeBase()
{
    return ctx ? ctx->time_base : AVRational{0, 1};
}
int CodeBase::GetPixFmt()
{
    return ctx ? ctx->pix_fmt : AV_PIX_FMT_NONE;
}
int CodeBase::GetSampleFmt()
{
    return ctx ? ctx->sample_fmt : AV_SAMPLE_FMT_NONE;
}
void CodeBase::Close()
{
    avcodec_free_context(&ctx);
}

namespace {

// The end of the stream and a failure both become CODE_END; only a failure is written to lastError
// here.
int MapReceive(int r, int* lastError)
{
    if (r == 0)
        return CODE_FRAME;
    if (r == AVERROR(EAGAIN))
        return CODE_MORE;
    if (r != AVERROR_EOF)
        *lastError = r;
    return CODE_END;
}

} // namespace

// --- Decoder

Decoder::~Decoder()
{
    Close();
}

void Decoder::Close()
{
    for (AVPacket*& p : queue_)
        av_packet_free(&p);
    queue_.clear();
    drainWanted_ = drainSent_ = false;
    lastError = 0;
    CodeBase::Close();
}

int Decoder::Open(const AVCodecParameters* par, AVRational packetTimeBase, int threads)
{
    Close();
    codec = par ? avcodec_find_decoder(par->codec_id) : nullptr;
    if (!codec)
        return lastError = AVERROR_DECODER_NOT_FOUND;
    ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return lastError = AVERROR(ENOMEM);
    int r = avcodec_parameters_to_context(ctx, par);
    ctx->pkt_timebase = packetTimeBase;
    ctx->thread_count = threads;
    if (r >= 0)
        r = avcodec_open2(ctx, codec, nullptr);
    if (r < 0) {
        CodeBase::Close();
        return lastError = r;
    }
    return 0;
}

// Sends queued packets until the decoder refuses one, then tries to take a frame. With A and B
// queued, A accepted and B refused, a received frame is returned and B waits for the next call.
// The second round runs only if no frame came while packets remain; the limit of two keeps this
// from spinning.
int Decoder::Pump(AVFrame* frame)
{
    if (!ctx)
        return CODE_END;
    for (int round = 0; round < 2; ++round) {
        while (!queue_.empty()) {
            int r = avcodec_send_packet(ctx, queue_.front());
            if (r == AVERROR(EAGAIN))
                break;
            av_packet_free(&queue_.front());
            queue_.pop_front();
            if (r < 0 && r != AVERROR_EOF)
                lastError = r; // a damaged packet is skipped
        }
        // The null packet starts draining and must follow the last queued one, since the decoder
        // takes no packets after it. drainSent_ keeps it to one send.
        if (queue_.empty() && drainWanted_ && !drainSent_) {
            avcodec_send_packet(ctx, nullptr);
            drainSent_ = true;
        }
        int r = avcodec_receive_frame(ctx, frame);
        if (r != AVERROR(EAGAIN) || queue_.empty())
            return MapReceive(r, &lastError);
    }
    return CODE_MORE;
}

int Decoder::Decode(const AVPacket* packet, AVFrame* frame)
{
    if (!ctx)
        return CODE_END;
    if (packet) {
        if (drainWanted_)
            return CODE_END; // nothing is taken after the end
        AVPacket* copy = av_packet_clone(packet);
        if (!copy)
            return lastError = AVERROR(ENOMEM), CODE_END;
        queue_.push_back(copy);
    } else {
        drainWanted_ = true;
    }
    return Pump(frame);
}

int Decoder::Receive(AVFrame* frame)
{
    return Pump(frame);
}

// Clearing the drain flags lets Decode take packets again; the library's flush likewise ends its
// draining state. lastError is kept.
void Decoder::Flush()
{
    for (AVPacket*& p : queue_)
        av_packet_free(&p);
    queue_.clear();
    drainWanted_ = drainSent_ = false;
    if (ctx)
        avcodec_flush_buffers(ctx);
}

// --- Encoder

Encoder::~Encoder()
{
    Close();
}

// Leaves lastError alone, unlike the decoder's Close, so the code of a failure can still be read
// after closing.
void Encoder::Close()
{
    for (AVFrame*& f : queue_)
        av_frame_free(&f);
    queue_.clear();
    drainWanted_ = drainSent_ = false;
    CodeBase::Close();
}

// The core count may be reported as 0 when unknown, which becomes 1; 64 cores give 16.
int PictureEncoderThreads(unsigned cores)
{
    return static_cast<int>(std::clamp(cores, 1u, 16u));
}

int Encoder::Open(AVCodecID id, int bitRate, uint64_t widthOrLayout, int height, double rateArg)
{
    Close();
    lastError = 0;
    codec = avcodec_find_encoder(id);
    if (!codec)
        return lastError = AVERROR_ENCODER_NOT_FOUND;
    ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return lastError = AVERROR(ENOMEM);
    // Rates come from files and settings: checked before they become ints.
    const bool video = codec->type == AVMEDIA_TYPE_VIDEO;
    // Written as a negated range so that NaN fails too.
    if (!(rateArg > 0 && rateArg <= (video ? 1000.0 : 768000.0))) {
        Close();
        return lastError = AVERROR(EINVAL);
    }
    rate = static_cast<int>(rateArg);
    if (video) {
        // Thousandths keep fractional rates: 12.5 gives 12500 ticks and a time base of 1000/12500.
        // A rate of 0.0005 truncates to 0 ticks and is refused.
        const int ticks = static_cast<int>(rateArg * 1000);
        if (ticks <= 0 || widthOrLayout == 0 || widthOrLayout > 16384 || height <= 0 || height > 16384) {
            Close();
            return lastError = AVERROR(EINVAL);
        }
        ctx->codec_id = id;
        ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        av_opt_set(ctx->priv_data, "preset", "veryfast", 0);
        // A picture handed over as type I starts a closed group (IDR): the
        // stream can be split there.
        av_opt_set_int(ctx->priv_data, "forced-idr", 1, 0);
        ctx->gop_size = 250;
        ctx->keyint_min = 20;
        static const int threads = PictureEncoderThreads(std::thread::hardware_concurrency());
        ctx->thread_count = threads;
        if (displayOrder)
            ctx->max_b_frames = 0;
        if (lowDelay) {
            ctx->thread_count = 4;
            // Looks ahead by up to half a second of pictures, held within 1 to 10: 30 per second
            // gives 15, cut to 10; 12 gives 6.
            av_opt_set_int(ctx->priv_data, "rc-lookahead", std::clamp(static_cast<int>(rateArg / 2), 1, 10), 0);
        }
        // Taken before the requested rate is set: a fifth of the default rate.
        ctx->bit_rate_tolerance = static_cast<int>(ctx->bit_rate / 5);
        ctx->width = static_cast<int>(widthOrLayout);
        ctx->height = height;
        ctx->time_base = AVRational{1000, ticks};
        ctx->framerate = AVRational{ticks, 1000};
    } else if (codec->type == AVMEDIA_TYPE_AUDIO) {
        // A rate such as 0.5 passes the check above but truncates to 0, which would make the time
        // base 1/0.
        if (rate <= 0 || av_channel_layout_from_mask(&ctx->ch_layout, widthOrLayout) < 0) {
            Close();
            return lastError = AVERROR(EINVAL);
        }
        ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        ctx->sample_rate = rate;
        ctx->time_base = AVRational{1, rate};
    } else {
        Close();
        return lastError = AVERROR(EINVAL);
    }
    ctx->bit_rate = bitRate;
    // Must be set before the codec opens: the headers then go into the context's extradata, from
    // where CopyParamsTo hands them to the stream.
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The encoders' notes and closing statistics are only worth reading when
    // asked for (verbose level); warnings and errors still reach the log.
    ctx->log_level_offset = AV_LOG_VERBOSE - AV_LOG_INFO;
    int r = avcodec_open2(ctx, codec, nullptr);
    if (r < 0) {
        Close();
        return lastError = r;
    }
    return 0;
}

int Encoder::CopyParamsTo(AVStream* stream)
{
    if (!ctx || !stream)
        return AVERROR(EINVAL);
    return avcodec_parameters_from_context(stream->codecpar, ctx);
}

void Encoder::SetSize(int width, int height)
{
    if (ctx) {
        ctx->width = width;
        ctx->height = height;
    }
}

// Works like the decoder's Pump, except that a frame the encoder rejects ends the call with
// CODE_END instead of being skipped over. That frame has already left the queue, so a later call
// goes on with the next one.
int Encoder::Pump(AVPacket* packet)
{
    if (!ctx)
        return CODE_END;
    for (int round = 0; round < 2; ++round) {
        while (!queue_.empty()) {
            int r = avcodec_send_frame(ctx, queue_.front());
            if (r == AVERROR(EAGAIN))
                break;
            av_frame_free(&queue_.front());
            queue_.pop_front();
            if (r < 0 && r != AVERROR_EOF) {
                lastError = r;
                return CODE_END;
            }
        }
        if (queue_.empty() && drainWanted_ && !drainSent_) {
            avcodec_send_frame(ctx, nullptr);
            drainSent_ = true;
        }
        int r = avcodec_receive_packet(ctx, packet);
        if (r != AVERROR(EAGAIN) || queue_.empty())
            return MapReceive(r, &lastError);
    }
    return CODE_MORE;
}

int Encoder::Encode(const AVFrame* frame, AVPacket* packet)
{
    if (!ctx)
        return CODE_END;
    if (frame) {
        if (drainWanted_)
            return CODE_END;
        // For reference-counted frames the clone shares the buffers instead of copying them.
        // FrameBase::PrepareOutput notices the extra reference and allocates new buffers rather
        // than overwriting queued data.
        AVFrame* copy = av_frame_clone(frame);
        if (!copy)
            return lastError = AVERROR(ENOMEM), CODE_END;
        queue_.push_back(copy);
    } else {
        drainWanted_ = true;
    }
    return Pump(packet);
}

int Encoder::Receive(AVPacket* packet)
{
    return Pump(packet);
}
