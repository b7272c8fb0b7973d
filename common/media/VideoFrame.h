#pragma once
#include "FrameBase.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

// Converts pictures of one size between pixel formats (bicubic).
class VideoFrame : public FrameBase {
public:
    // align 1 packs the rows of each plane back to back; 32 gives rows
    // aligned to 32 bytes.
    VideoFrame(AVPixelFormat inFmt, AVPixelFormat outFmt, int width, int height, int align = 1);
    // BGRA pictures to YUV 4:2:0, as the encoders take them.
    VideoFrame(int width, int height);
    // Decoded pictures of the given format to 24-bit BGR.
    VideoFrame(int width, int height, AVPixelFormat inFmt);

    bool IsValid() const { return sws != nullptr; }
    AVFrame* Convert(AVFrame* in) override;

    int inWidth = 0;
    int inHeight = 0;
    int outWidth = 0;
    int outHeight = 0;

private:
    void Init(AVPixelFormat inFmt, AVPixelFormat outFmt, int width, int height, int align);
};
