#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "WaveBuffer.h"

// The left channel of 16-bit stereo sound.
inline std::vector<std::int16_t> LeftChannel(const WaveBuffer& data)
{
    std::vector<std::int16_t> left(data.Length() / 4);
    for (std::size_t f = 0; f < left.size(); ++f)
        std::memcpy(&left[f], data.Data() + f * 4, 2);
    return left;
}
