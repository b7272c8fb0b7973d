#pragma once
#include "FrameBase.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

// Converts sound between sample formats, channel layouts and rates. Layouts
// are channel masks (AV_CH_LAYOUT_STEREO ...). The output frame's sample
// count is the number of samples the last conversion produced.
class AudioFrame : public FrameBase {
public:
    AudioFrame(AVSampleFormat inFmt, uint64_t inLayout, int inRate, int inSamples, AVSampleFormat outFmt,
               uint64_t outLayout, int outRate, int outSamples);
    // 16-bit interleaved input to planar float frames of 1024 samples, as the
    // sound encoder takes them; output layout and rate default to the input's.
    AudioFrame(uint64_t inLayout, int inRate);
    AudioFrame(uint64_t inLayout, int inRate, uint64_t outLayout, int outRate);
    // Decoded sound of any format to 16-bit interleaved samples.
    AudioFrame(uint64_t inLayout, AVSampleFormat inFmt, int inRate, int inSamples, uint64_t outLayout, int outRate,
               int outSamples);

    // False when the resampler could not be set up; Convert then gives null.
    bool IsValid() const { return valid; }
    AVFrame* Convert(AVFrame* in) override;
    // Takes the samples the resampler still holds; null when none are left.
    AVFrame* Flush();
    int Capacity() const { return outCapacity; }

private:
    void Init(AVSampleFormat inFmt, uint64_t inLayout, int inRate, int inSamples, AVSampleFormat outFmt,
              uint64_t outLayout, int outRate, int outSamples);
    AVFrame* Run(const uint8_t** in, int count);

    int outCapacity = 0;
    bool valid = false;
};
