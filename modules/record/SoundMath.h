#pragma once
#include <cstddef>
#include <cstdint>

#include "SoundMix.h"

// The level meter value 0..99 of a run of samples (all channels); -1 for an
// empty run, which leaves the meter as it was.
int SoundLevel(const std::int16_t* samples, std::size_t count);
