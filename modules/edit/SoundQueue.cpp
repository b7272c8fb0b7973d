/*
 * Turns decoded frames of varying size into encoder frames through one FIFO. After a successful
 * Open, Add writes each frame to the FIFO, by way of Convert when format or layout differ, and
 * Next and Rest read it back into the reused frame out_ through Take, which counts sent_. Align
 * trims or pads the FIFO against that count, so it belongs between the last Add and the final
 * reads. buffer_ is scratch space shared by Convert and Align.
 */
#include "SoundQueue.h"

#include <algorithm>

extern "C" {
#include <libswresample/swresample.h>
}

namespace {
// The planes share one allocation that starts at buffer[0]; it goes first, while the pointer array
// can still be read.
void FreeBuffer(uint8_t**& buffer)
{
    if (buffer) {
        av_freep(&buffer[0]);
        av_freep(&buffer);
    }
}

// A frame's layout, or the default one of its channel count when it names none.
AVChannelLayout LayoutOf(const AVFrame* f)
{
    // The copy is the caller's to uninit.
    AVChannelLayout l{};
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&l, f->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&l, &f->ch_layout);
    return l;
}
} // namespace

SoundQueue::~SoundQueue()
{
    if (fifo_)
        av_audio_fifo_free(fifo_);
    av_frame_free(&out_);
    swr_free(&swr_);
    FreeBuffer(buffer_);
    av_channel_layout_uninit(&layout_);
    av_channel_layout_uninit(&swrInLayout_);
}

bool SoundQueue::Open(AVSampleFormat fmt, const AVChannelLayout& layout, int rate, int frameSize, bool smallLast)
{
    // An existing fifo_ means Open has run already, and a second call is refused.
    if (fifo_ || rate <= 0 || layout.nb_channels <= 0)
        return false;
    fmt_ = fmt;
    rate_ = rate;
    frameSize_ = frameSize > 0 ? frameSize : 1024;
    smallLast_ = smallLast;
    if (av_channel_layout_copy(&layout_, &layout) < 0)
        return false;
    // Only a starting size; the FIFO grows on write.
    fifo_ = av_audio_fifo_alloc(fmt, layout.nb_channels, frameSize_ * 4);
    out_ = av_frame_alloc();
    if (!fifo_ || !out_)
        return false;
    out_->format = fmt;
    out_->sample_rate = rate;
    out_->nb_samples = frameSize_;
    if (av_channel_layout_copy(&out_->ch_layout, &layout) < 0)
        return false;
    return av_frame_get_buffer(out_, 0) >= 0;
}

// Growing discards the contents, so callers ask for room before they fill buffer_. The size is
// zeroed first, which makes the next call allocate again after a failure.
bool SoundQueue::Grow(int samples)
{
    if (samples <= bufferSamples_)
        return true;
    FreeBuffer(buffer_);
    bufferSamples_ = 0;
    if (av_samples_alloc_array_and_samples(&buffer_, nullptr, layout_.nb_channels, samples, fmt_, 0) < 0)
        return false;
    bufferSamples_ = samples;
    return true;
}

bool SoundQueue::Convert(const AVFrame* in)
{
    AVChannelLayout inLayout = LayoutOf(in);
    // The resampler is kept while the input stays the same. Only format and layout need comparing,
    // as Add refuses other rates.
    if (!swr_ || swrInFmt_ != in->format || av_channel_layout_compare(&swrInLayout_, &inLayout) != 0) {
        swr_free(&swr_);
        if (swr_alloc_set_opts2(&swr_, &layout_, fmt_, rate_, &inLayout, static_cast<AVSampleFormat>(in->format),
                                in->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr_) < 0) {
            swr_free(&swr_);
            av_channel_layout_uninit(&inLayout);
            return false;
        }
        swrInFmt_ = in->format;
        av_channel_layout_uninit(&swrInLayout_);
        av_channel_layout_copy(&swrInLayout_, &inLayout);
    }
    av_channel_layout_uninit(&inLayout);
    const int room = swr_get_out_samples(swr_, in->nb_samples);
    if (room < 0 || !Grow(room))
        return false;
    const int n = swr_convert(swr_, buffer_, room, const_cast<const uint8_t**>(in->extended_data), in->nb_samples);
    return n >= 0 && av_audio_fifo_write(fifo_, reinterpret_cast<void**>(buffer_), n) == n;
}

bool SoundQueue::Add(const AVFrame* in)
{
    if (!fifo_ || !in || in->nb_samples <= 0 || in->sample_rate != rate_)
        return false;
    AVChannelLayout inLayout = LayoutOf(in);
    const bool same = in->format == fmt_ && av_channel_layout_compare(&inLayout, &layout_) == 0;
    av_channel_layout_uninit(&inLayout);
    if (!same)
        return Convert(in);
    return av_audio_fifo_write(fifo_, reinterpret_cast<void**>(in->extended_data), in->nb_samples) == in->nb_samples;
}

AVFrame* SoundQueue::Take(int samples, int padTo)
{
    // The encoder may still hold a reference to the last frame's samples; in that case this gives
    // out_ a new buffer.
    if (av_frame_make_writable(out_) < 0)
        return nullptr;
    const int got = av_audio_fifo_read(fifo_, reinterpret_cast<void**>(out_->extended_data), samples);
    if (got < 0)
        return nullptr;
    if (padTo > got)
        av_samples_set_silence(out_->extended_data, got, padTo - got, layout_.nb_channels, fmt_);
    out_->nb_samples = std::max(got, padTo);
    sent_ += out_->nb_samples;
    return out_;
}

AVFrame* SoundQueue::Next(long long limit)
{
    // With 1024-sample frames, sent_ 2048 and limit 3000, a further frame would end at 3072, so
    // nothing is handed out.
    if (Queued() < frameSize_ || sent_ + frameSize_ > limit)
        return nullptr;
    return Take(frameSize_, 0);
}

bool SoundQueue::Align(long long limit)
{
    if (!fifo_)
        return false;
    const long long queued = sent_ + Queued();
    if (queued > limit) {
        // Drop the newest samples: keep what fits before limit.
        const int keep = static_cast<int>(std::max(0LL, limit - sent_));
        // sent_ 2048, 1500 queued and limit 3000 give keep 952. At keep 0 the minimum of 1 still
        // makes sure buffer_ exists.
        if (!Grow(std::max(keep, 1)))
            return false;
        const int got = av_audio_fifo_read(fifo_, reinterpret_cast<void**>(buffer_), keep);
        av_audio_fifo_reset(fifo_);
        return got >= 0 && av_audio_fifo_write(fifo_, reinterpret_cast<void**>(buffer_), got) == got;
    }
    long long missing = limit - queued;
    while (missing > 0) {
        const int n = static_cast<int>(std::min<long long>(missing, frameSize_));
        if (!Grow(n))
            return false;
        av_samples_set_silence(buffer_, 0, n, layout_.nb_channels, fmt_);
        if (av_audio_fifo_write(fifo_, reinterpret_cast<void**>(buffer_), n) != n)
            return false;
        missing -= n;
    }
    return true;
}

AVFrame* SoundQueue::Rest()
{
    const int n = Queued();
    if (n <= 0)
        return nullptr;
    const int take = std::min(n, frameSize_);
    // With a frame size of 1024, 300 samples left go out as 300 under smallLast_, else as 1024
    // with 724 of silence, which count as sent.
    return Take(take, smallLast_ ? 0 : frameSize_);
}
