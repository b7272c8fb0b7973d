#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The sound jobs work on 16-bit mono PCM at 22050 Hz, streamed in blocks (raw
// temporary files between denoise passes), so a long recording needs no more
// memory than a short one.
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

// A PCM WAV file of two 16-bit channels at 22050 Hz written as it streams.
// A length in sample frames given to Open must be met exactly; an unknown
// one (-1) is written into the header on Close.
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
    std::int64_t written_ = 0;
    bool unknown_ = false;
    bool ok_ = true;
    std::vector<std::int16_t> buffer_;
};
