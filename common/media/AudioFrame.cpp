/*
 * Resamples sound through one swresample context between two held frames. The constructors all go
 * through Init, which shapes both frames, builds the context and sets valid last, so a setup that
 * fails part way leaves an object that refuses to convert. Convert and Flush both restore the
 * output frame's full sample count and then share Run.
 */
#include "AudioFrame.h"

extern "C" {
#include <libswresample/swresample.h>
}

namespace {

// A mask the library rejects, such as 0, becomes stereo, so the frame has a layout to size its
// buffers by.
void SetLayout(AVChannelLayout* dst, uint64_t mask)
{
    av_channel_layout_uninit(dst);
    if (av_channel_layout_from_mask(dst, mask) < 0)
        av_channel_layout_default(dst, 2);
}

bool SetUpFrame(AVFrame* f, AVSampleFormat fmt, uint64_t layout, int rate, int samples)
{
    f->format = fmt;
    SetLayout(&f->ch_layout, layout);
    f->sample_rate = rate;
    f->nb_samples = samples;
    // The library refuses to allocate zero samples, so such a frame only describes its format.
    return samples == 0 || av_frame_get_buffer(f, 0) >= 0;
}

} // namespace

AudioFrame::AudioFrame(AVSampleFormat inFmt, uint64_t inLayout, int inRate, int inSamples, AVSampleFormat outFmt,
                       uint64_t outLayout, int outRate, int outSamples)
{
    Init(inFmt, inLayout, inRate, inSamples, outFmt, outLayout, outRate, outSamples);
}

AudioFrame::AudioFrame(uint64_t inLayout, int inRate)
{
    Init(AV_SAMPLE_FMT_S16, inLayout, inRate, 1024, AV_SAMPLE_FMT_FLTP, inLayout, inRate, 1024);
}

AudioFrame::AudioFrame(uint64_t inLayout, int inRate, uint64_t outLayout, int outRate)
{
    Init(AV_SAMPLE_FMT_S16, inLayout, inRate, 1024, AV_SAMPLE_FMT_FLTP, outLayout, outRate, 1024);
}

AudioFrame::AudioFrame(uint64_t inLayout, AVSampleFormat inFmt, int inRate, int inSamples, uint64_t outLayout,
                       int outRate, int outSamples)
{
    Init(inFmt, inLayout, inRate, inSamples, AV_SAMPLE_FMT_S16, outLayout, outRate, outSamples);
}

void AudioFrame::Init(AVSampleFormat inFmt, uint64_t inLayout, int inRate, int inSamples, AVSampleFormat outFmt,
                      uint64_t outLayout, int outRate, int outSamples)
{
    if (!inFrame || !outFrame || inRate <= 0 || outRate <= 0 || inSamples < 0 || outSamples < 0)
        return;
    if (!SetUpFrame(inFrame, inFmt, inLayout, inRate, inSamples) ||
        !SetUpFrame(outFrame, outFmt, outLayout, outRate, outSamples))
        return;
    outCapacity = outSamples;
    if (swr_alloc_set_opts2(&swr, &outFrame->ch_layout, outFmt, outRate, &inFrame->ch_layout, inFmt, inRate, 0,
                            nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        return;
    }
    valid = true;
}

AVFrame* AudioFrame::Run(const uint8_t** in, int count)
{
    if (!valid || outCapacity <= 0 || !PrepareOutput())
        return nullptr;
    // Output beyond outCapacity stays inside the resampler for the next call: 1024 samples from
    // 44100 to 48000 Hz make about 1114, of which 1024 fit. Null input with count 0 drains what is
    // held.
    int got = swr_convert(swr, outFrame->data, outCapacity, in, count);
    if (got < 0)
        return nullptr;
    outFrame->nb_samples = got;
    return outFrame;
}

AVFrame* AudioFrame::Convert(AVFrame* in)
{
    if (!in || !valid)
        return nullptr;
    if (in->format != inFrame->format || in->sample_rate != inFrame->sample_rate ||
        in->ch_layout.nb_channels != inFrame->ch_layout.nb_channels)
        return nullptr;
    // Run shrank nb_samples to the last result, and PrepareOutput sizes a replacement buffer by
    // it.
    outFrame->nb_samples = outCapacity; // room for the conversion
    return Run(const_cast<const uint8_t**>(in->extended_data), in->nb_samples);
}

AVFrame* AudioFrame::Flush()
{
    if (!valid)
        return nullptr;
    outFrame->nb_samples = outCapacity;
    AVFrame* out = Run(nullptr, 0);
    // Zero samples mean the resampler has nothing left to give, so a caller can repeat Flush until
    // it gets null.
    return out && out->nb_samples > 0 ? out : nullptr;
}
