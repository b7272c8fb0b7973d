#pragma once
extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

struct SwrContext;

// Decoded sound on its way to the sound encoder: frames of any sample
// format and layout go in (converted to the encoder's), frames of the
// encoder's size come out. Counts samples handed out, so that the sound
// can be cut or padded to end where the picture ends.
class SoundQueue {
public:
    SoundQueue() = default;
    ~SoundQueue();
    SoundQueue(const SoundQueue&) = delete;
    SoundQueue& operator=(const SoundQueue&) = delete;

    // The encoder's sample format, layout, rate and frame size; smallLast
    // when the encoder takes a shorter last frame. False on failure.
    bool Open(AVSampleFormat fmt, const AVChannelLayout& layout, int rate, int frameSize, bool smallLast);
    // Queues a decoded frame of the same rate; false when it cannot be converted.
    bool Add(const AVFrame* in);
    // The next full frame when the samples handed out stay within limit;
    // null otherwise. The frame is the queue's own, valid until the next call.
    AVFrame* Next(long long limit);
    // Makes the queued sound end exactly at limit samples from the start:
    // silence is added or the newest samples are dropped.
    bool Align(long long limit);
    // What is left, as one last frame; null when nothing is.
    AVFrame* Rest();

    long long Sent() const { return sent_; }
    int Queued() const { return fifo_ ? av_audio_fifo_size(fifo_) : 0; }

private:
    AVFrame* Take(int samples, int padTo);
    bool Convert(const AVFrame* in);
    bool Grow(int samples);

    AVAudioFifo* fifo_ = nullptr;
    AVFrame* out_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVChannelLayout layout_{};
    AVChannelLayout swrInLayout_{};
    int swrInFmt_ = -1;
    uint8_t** buffer_ = nullptr;
    int bufferSamples_ = 0;
    AVSampleFormat fmt_ = AV_SAMPLE_FMT_NONE;
    int rate_ = 0;
    int frameSize_ = 1024;
    bool smallLast_ = false;
    long long sent_ = 0;
};
