#pragma once
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

// The waveform strip's columns: one per 100 ms, each the largest absolute
// 16-bit sample of the first channel in it; only whole seconds count.
class PeakAccumulator {
public:
    PeakAccumulator(int rate, int channels);
    void AddS16(const int16_t* interleaved, long frames);
    // Any decoded sound frame (planar or packed, integer or float).
    void AddFrame(const AVFrame* frame);
    std::vector<int> Finish() const;
    long long Frames() const { return total_; }

private:
    void Add(int sample);
    int rate_;
    int channels_;
    int perColumn_;
    int inColumn_ = 0;
    int peak_ = 0;
    long long total_ = 0;
    std::vector<int> peaks_;
};

namespace preview {

// Peaks of a video's sound track, decoded in one pass over its sound
// packets. False with a text when the file cannot be read; a file without
// sound gives true and no columns. stop, when raised, ends the pass early
// (false, no text).
bool PeaksFromVideo(const QString& path, std::vector<int>* peaks, QString* error,
                    const std::atomic<bool>* stop = nullptr);
// The same from a 16-bit PCM WAV file, streamed.
bool PeaksFromWav(const QString& path, std::vector<int>* peaks, QString* error);

// The peaks cache in the Temp folder, keyed by path, size and modification
// time. A damaged or stale entry is not found.
bool LoadCachedPeaks(const QString& path, std::vector<int>* peaks);
void StoreCachedPeaks(const QString& path, const std::vector<int>& peaks);
// From the cache, else from the file (and then into the cache).
bool VideoPeaks(const QString& path, std::vector<int>* peaks, QString* error, const std::atomic<bool>* stop = nullptr);

} // namespace preview
