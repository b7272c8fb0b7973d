/*
 * Scales a decoded frame to 32-bit RGB with a cached swscale context, then turns the result with
 * Qt. A step that fails yields a null picture.
 */
#include "FrameConverter.h"

#include <QTransform>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

FrameConverter::~FrameConverter()
{
    sws_freeContext(sws_);
}

QImage FrameConverter::Convert(const AVFrame* frame, QSize shown, int rotation, bool smooth)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || frame->format < 0)
        return {};
    rotation &= 3;
    // The size before turning.
    QSize out =
        shown.isEmpty() ? QSize(frame->width, frame->height) : RotatedSize(shown.width(), shown.height(), rotation);
    // A 480 x 640 view at rotation 1 is scaled as 640 x 480, since the turn swaps the sides.
    if (out.isEmpty())
        return {};
    // The old context is returned while sizes, format and flags match, and is freed otherwise, so
    // the result must replace sws_.
    sws_ = sws_getCachedContext(sws_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                out.width(), out.height(), AV_PIX_FMT_RGB32, smooth ? SWS_BICUBIC : SWS_FAST_BILINEAR,
                                nullptr, nullptr, nullptr);
    if (!sws_)
        return {};
    QImage image(out, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(sws_, frame->data, frame->linesize, 0, frame->height, dst, dstStride) <= 0)
        return {};
    if (rotation == 0)
        return image;
    return image.transformed(QTransform().rotate(90.0 * rotation));
}
