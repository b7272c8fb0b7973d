#include "FrameBase.h"

extern "C" {
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

FrameBase::FrameBase() : inFrame(av_frame_alloc()), outFrame(av_frame_alloc()) {}

FrameBase::~FrameBase()
{
    // A buffer set by ConvertBuffer is the caller's; the frames only own what
    // their buffer references hold.
    av_frame_free(&inFrame);
    av_frame_free(&outFrame);
    swr_free(&swr);
    sws_freeContext(sws);
}

AVFrame* FrameBase::Convert(AVFrame*)
{
    return nullptr;
}

AVFrame* FrameBase::ConvertBuffer(uint8_t* data)
{
    if (!data || !inFrame)
        return nullptr;
    uint8_t* own = inFrame->data[0];
    inFrame->data[0] = data;
    AVFrame* out = Convert(inFrame);
    inFrame->data[0] = own;
    return out;
}

bool FrameBase::PrepareOutput()
{
    if (!outFrame)
        return false;
    if (av_frame_is_writable(outFrame))
        return true;
    // The whole frame is overwritten, so fresh buffers of the same layout do.
    const int format = outFrame->format, width = outFrame->width, height = outFrame->height;
    const int samples = outFrame->nb_samples, rate = outFrame->sample_rate;
    AVChannelLayout layout{};
    av_channel_layout_copy(&layout, &outFrame->ch_layout);
    av_frame_unref(outFrame);
    outFrame->format = format;
    outFrame->width = width;
    outFrame->height = height;
    outFrame->nb_samples = samples;
    outFrame->sample_rate = rate;
    av_channel_layout_copy(&outFrame->ch_layout, &layout);
    av_channel_layout_uninit(&layout);
    return av_frame_get_buffer(outFrame, outAlign) >= 0;
}
