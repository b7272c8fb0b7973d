/*
 * Sets up one swscale context and two frames for a fixed picture size, then converts picture after
 * picture with them. Init leaves sws null when a step fails, and IsValid and Convert go by that.
 */
#include "VideoFrame.h"

#include <initializer_list>
#include <utility>

extern "C" {
#include <libswscale/swscale.h>
}

VideoFrame::VideoFrame(AVPixelFormat inFmt, AVPixelFormat outFmt, int width, int height, int align)
{
    Init(inFmt, outFmt, width, height, align);
}

VideoFrame::VideoFrame(int width, int height)
{
    Init(AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV420P, width, height, 1);
}

VideoFrame::VideoFrame(int width, int height, AVPixelFormat inFmt)
{
    Init(inFmt, AV_PIX_FMT_BGR24, width, height, 1);
}

void VideoFrame::Init(AVPixelFormat inFmt, AVPixelFormat outFmt, int width, int height, int align)
{
    if (!inFrame || !outFrame || width <= 0 || height <= 0)
        return;
    inWidth = outWidth = width;
    inHeight = outHeight = height;
    outAlign = align;
    // Both frames get their buffers before sws is made, so a set sws means they are ready too.
    for (auto [f, fmt] : {std::pair{inFrame, inFmt}, std::pair{outFrame, outFmt}}) {
        f->format = fmt;
        f->width = width;
        f->height = height;
        if (av_frame_get_buffer(f, align) < 0)
            return;
    }
    sws = sws_getContext(width, height, inFmt, width, height, outFmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
}

AVFrame* VideoFrame::Convert(AVFrame* in)
{
    // A picture of another size or format is refused, as the context would read its planes by the
    // wrong layout.
    if (!in || !sws || in->width != inWidth || in->height != inHeight || in->format != inFrame->format)
        return nullptr;
    if (!PrepareOutput())
        return nullptr;
    if (sws_scale(sws, in->data, in->linesize, 0, inHeight, outFrame->data, outFrame->linesize) <= 0)
        return nullptr;
    // The caller gets this object's own frame, which the next Convert uses again.
    return outFrame;
}
