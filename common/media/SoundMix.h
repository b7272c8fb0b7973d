#pragma once
#include <cstddef>
#include <cstdint>

// Two runs of 16-bit samples mixed: two quiet samples are added, otherwise
// the louder one is kept.
void MixSamples16(const std::int16_t* a, const std::int16_t* b, std::int16_t* out, std::size_t count);
