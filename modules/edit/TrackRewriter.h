#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// A stream of 16-bit mono samples at 22050 Hz: the new soundtrack of a job.
class MonoSource {
public:
    virtual ~MonoSource() = default;
    // Up to count samples: fewer only at the end, 0 once it is reached;
    // -1 when the source failed.
    virtual long Pull(std::int16_t* out, std::size_t count) = 0;
};

// Writes a video's new soundtrack in one pass, in process: the pictures of
// the video are copied packet by packet and the samples of a MonoSource are
// encoded as they come (AAC, 64000 bit/s, 22050 Hz, each sample on both
// channels at unit gain), interleaved by time. When wav is not empty the
// same sound is written there as a PCM WAV file (2 channels, 22050 Hz).
namespace track_rewriter {
using Progress = std::function<void(int percent)>;
// False when anything fails or stop is raised (the outputs are then
// incomplete: callers write to pending names). progress gets 0..100 by the
// pictures' time.
bool Write(const std::string& video, MonoSource& sound, const std::string& dst, const std::string& wav,
           const Progress& progress, const std::atomic<bool>* stop = nullptr);
} // namespace track_rewriter
