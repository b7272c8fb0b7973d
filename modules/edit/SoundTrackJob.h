#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EditJob.h"
#include "MonoSoundReader.h"

// The samples of a sound file in order (mono, 22050 Hz, scaled); from the
// beginning again at the end when looping, silence past the end otherwise.
class SampleSource {
public:
    // False when the file cannot be read or holds no sound at all.
    bool Open(const std::string& path, int percent, bool loop);
    // Fills count samples; false when the file fails.
    bool Read(std::int16_t* out, std::size_t count);

private:
    MonoSoundReader reader_;
    bool loop_ = false;
    bool ended_ = false;
    std::vector<std::int16_t> first_; // read by Open to see that there is sound
    std::size_t firstUsed_ = 0;
};

// The frame of the jobs that build a new soundtrack from the video's own
// sound and a second sound file, in one pass in process: the video's sound
// is decoded once, changed block by block as it streams, encoded into dst
// with the pictures copied, and written to mixedWav (two channels, 22050 Hz,
// kept for the caller). The job fails, writing neither file, when the video
// has no sound or the second file cannot be read or holds no sound.
class SoundTrackJob : public EditJob {
public:
    using EditJob::EditJob;

    int Run() override;

protected:
    // Called once both inputs are open. The streams bound every window: the
    // soundtrack ends where it ends, the second file gives silence past its
    // end (or starts again when looping).
    virtual void Plan() = 0;
    // Whether the second file is read from its beginning again at its end.
    virtual bool LoopOther() const { return false; }
    // Changes one block of the track that starts at byte position pos.
    virtual bool Edit(std::int64_t pos, std::int16_t* samples, std::size_t count, SampleSource& other) = 0;

    std::string video_;
    std::string other_;
    std::string dst_;
    std::string mixedWav_;
    int trackPercent_ = 100;
    int otherPercent_ = 100;

private:
    bool Work();
};

// The part of [blockStart, blockStart + count samples) that lies in the byte
// range [begin, end): first sample and count, count 0 when none.
struct SampleSpan {
    std::size_t first = 0;
    std::size_t count = 0;
};
SampleSpan Overlap(std::int64_t blockStart, std::size_t count, std::int64_t begin, std::int64_t end);
