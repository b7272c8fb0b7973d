#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The sound of an audio-only recording in memory: starts at 10240 zeroed
// bytes and doubles whenever a block does not fit, up to what a WAV file can
// hold (its sizes are 32-bit: 4 GiB with the headers).
class WaveBuffer {
public:
    // The data a WAV file holds at most, its headers and a block aside.
    static constexpr std::size_t kWavMaxData = 0xFFFFFFFFull - 4096 - 64;

    explicit WaveBuffer(std::size_t maxBytes = kWavMaxData);
    // Appends the block; false, and nothing appended, when it would pass the
    // limit (the recording is then full).
    bool Append(const std::uint8_t* data, std::size_t bytes);
    // Replaces bytes already held from `at` on (false past the end).
    bool Overwrite(std::size_t at, const std::uint8_t* data, std::size_t bytes);
    // Drops the contents, keeps the memory.
    void Clear() { length_ = 0; }

    const std::uint8_t* Data() const { return data_.data(); }
    std::size_t Length() const { return length_; }
    std::size_t Capacity() const { return data_.size(); }

private:
    std::vector<std::uint8_t> data_;
    std::size_t length_ = 0;
    std::size_t max_;
};
