#pragma once
extern "C" {
#include <libavutil/frame.h>
}

struct SwrContext;
struct SwsContext;

// A converter between a held input frame and a held output frame: AudioFrame
// resamples sound, VideoFrame converts pictures. The output frame is
// overwritten by every conversion.
class FrameBase {
public:
    FrameBase();
    virtual ~FrameBase();
    FrameBase(const FrameBase&) = delete;
    FrameBase& operator=(const FrameBase&) = delete;

    // Converts in into the output frame and returns it; null for a null input
    // or a frame the converter was not made for.
    virtual AVFrame* Convert(AVFrame* in);
    // Converts the caller's bytes, laid out like the input frame's first plane
    // (BGRA rows of the input frame's line size; interleaved 16-bit samples).
    virtual AVFrame* ConvertBuffer(uint8_t* data);

    AVFrame* InputFrame() const { return inFrame; }
    AVFrame* OutputFrame() const { return outFrame; }

protected:
    // Makes the output frame writable again when an encoder still holds its
    // buffers from the previous conversion.
    bool PrepareOutput();

    SwrContext* swr = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* inFrame = nullptr;
    AVFrame* outFrame = nullptr;
    int outAlign = 0; // buffer alignment of the output frame
};
