#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The sound jobs work on raw 16-bit mono PCM at 22050 Hz in temporary files,
// streamed in blocks, so a long recording needs no more memory than a short one.
constexpr int kEditRate = 22050;

// Temporary files in the Temp folder, removed when the set goes.
class TempFiles {
public:
    TempFiles() = default;
    ~TempFiles();
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;

    // A new name (GUID + ext) that the set will remove.
    std::string Make(const std::string& ext);
    // Removes one file of the set now.
    void Remove(const std::string& path);

private:
    std::vector<std::string> paths_;
};

namespace tool {
// The first sound stream of src as raw mono 16-bit PCM at 22050 Hz, scaled by
// percent (100 unchanged); the run fails when src has no sound.
std::vector<std::string> RawMonoArgs(const std::string& src, int percent, const std::string& dstRaw);
// The picture of video copied and the raw mono sound duplicated to two
// channels at unit gain, encoded as AAC at 64000 bit/s, 22050 Hz.
std::vector<std::string> MuxRawMonoArgs(const std::string& video, const std::string& raw, const std::string& dst);
// The picture of video copied and the WAV's sound encoded as above.
std::vector<std::string> MuxWavArgs(const std::string& video, const std::string& wav, const std::string& dst);
} // namespace tool

// Size of a file in bytes; -1 when it cannot be read.
std::int64_t FileBytes(const std::string& path);

// A PCM WAV file of two 16-bit channels at 22050 Hz written as it streams;
// the length in sample frames is known before the first block.
class StereoWavWriter {
public:
    StereoWavWriter() = default;
    ~StereoWavWriter();
    StereoWavWriter(const StereoWavWriter&) = delete;
    StereoWavWriter& operator=(const StereoWavWriter&) = delete;

    bool Open(const std::string& path, std::int64_t frames);
    // Writes each mono sample to both channels.
    bool WriteMono(const std::int16_t* samples, std::size_t count);
    // True when every promised frame was written and the file closed cleanly.
    bool Close();

private:
    std::FILE* file_ = nullptr;
    std::int64_t left_ = 0;
    bool ok_ = true;
    std::vector<std::int16_t> buffer_;
};
