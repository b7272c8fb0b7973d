#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EditJob.h"
#include "TrackRewriter.h"

struct SpeexPreprocessState_;

// The noise suppressor over 16-bit mono sound in frames of 20 ms. One state
// serves every pass, so its noise estimate carries over from the end of one
// pass to the start of the next.
class Denoise_Audio {
public:
    explicit Denoise_Audio(int rate);
    ~Denoise_Audio();
    Denoise_Audio(const Denoise_Audio&) = delete;
    Denoise_Audio& operator=(const Denoise_Audio&) = delete;

    bool Valid() const { return state_ != nullptr; }
    int FrameSamples() const { return frameSamples_; }
    // Runs one frame of FrameSamples() samples in place.
    void Run(std::int16_t* frame);
    // One pass from the raw file src to the raw file dst, frame by frame: a
    // last, shorter frame is padded with silence and only its sound part
    // written back. The number of frames run, or -1 when a file fails.
    std::int64_t Pass(const std::string& src, const std::string& dst);

private:
    SpeexPreprocessState_* state_ = nullptr;
    int frameSamples_ = 0;
};

// One pass of a Denoise_Audio over a stream of samples, as a stream.
class DenoisedSource : public MonoSource {
public:
    DenoisedSource(Denoise_Audio& denoiser, MonoSource& in);
    long Pull(std::int16_t* out, std::size_t count) override;
    std::int64_t Frames() const { return frames_; }

private:
    Denoise_Audio& denoiser_;
    MonoSource& in_;
    std::vector<std::int16_t> frame_;
    std::size_t ready_ = 0; // samples of frame_ that are cleaned and waiting
    std::size_t head_ = 0;
    bool ended_ = false;
    std::int64_t frames_ = 0;
};

// The denoise job: the sound of a video cleaned by passes of the noise
// suppressor, the picture copied. The sound is decoded once in process; the
// first pass runs as it is decoded, the last as it is encoded, and passes
// between read and write raw temporary files, so memory stays flat. No pass
// runs for a pass count of 0 or less.
class Denoise : public EditJob {
public:
    using EditJob::EditJob;
    ~Denoise() override { Stop(); }

    int Run() override;
    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, int passes, std::string dst);

private:
    bool Work();
    std::string src_;
    std::string dst_;
    int passes_ = 1;
};
