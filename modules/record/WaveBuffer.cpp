/*
 * Copies blocks into a vector that doubles as needed; both writers check the range first and
 * change nothing when they return false.
 */
#include "WaveBuffer.h"

#include <algorithm>
#include <cstring>

WaveBuffer::WaveBuffer(std::size_t maxBytes) : data_(10240, 0), max_(maxBytes) {}

bool WaveBuffer::Append(const std::uint8_t* data, std::size_t bytes)
{
    // The first test keeps max_ - bytes from wrapping below zero, so the second needs no sum that
    // could overflow.
    if (bytes > max_ || length_ > max_ - bytes)
        return false;
    if (length_ + bytes > data_.size()) {
        std::size_t capacity = data_.size();
        // With 10000 bytes held and 12000 arriving, 22000 are needed: 10240 doubles twice, to
        // 40960.
        while (capacity < length_ + bytes)
            capacity *= 2;
        std::vector<std::uint8_t> bigger(capacity, 0);
        std::memcpy(bigger.data(), data_.data(), length_);
        data_.swap(bigger);
    }
    std::memcpy(data_.data() + length_, data, bytes);
    length_ += bytes;
    return true;
}

bool WaveBuffer::Overwrite(std::size_t at, const std::uint8_t* data, std::size_t bytes)
{
    if (at > length_ || bytes > length_ - at)
        return false;
    std::memcpy(data_.data() + at, data, bytes);
    return true;
}
