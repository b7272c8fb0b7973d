#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "EditJob.h"

// Raw mono samples read in order; from the beginning again at the end when
// looping, silence past the end otherwise.
class SampleSource {
public:
    SampleSource() = default;
    ~SampleSource();
    SampleSource(const SampleSource&) = delete;
    SampleSource& operator=(const SampleSource&) = delete;

    bool Open(const std::string& path, bool loop);
    // Fills count samples; false when the file fails.
    bool Read(std::int16_t* out, std::size_t count);

private:
    std::FILE* file_ = nullptr;
    bool loop_ = false;
};

// The frame of the jobs that build a new soundtrack from the video's own
// sound and a second sound file: both are decoded to raw mono, the new track
// is built block by block into mixedWav (two channels, 22050 Hz, kept for the
// caller), and one more run copies the picture and encodes the new sound
// into dst. The job fails, writing neither file, when the video has no sound
// or the second file cannot be read.
class SoundTrackJob : public EditJob {
public:
    using EditJob::EditJob;

    int Run() override;

protected:
    // Called once both inputs are decoded, with their lengths in bytes.
    virtual void Plan(std::int64_t trackBytes, std::int64_t otherBytes) = 0;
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
