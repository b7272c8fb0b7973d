/*
 * Mixes signed 16-bit samples pair by pair, without state between pairs.
 */
#include "SoundMix.h"

#include <cmath>

void MixSamples16(const std::int16_t* a, const std::int16_t* b, std::int16_t* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const auto ua = static_cast<std::uint16_t>(a[i]);
        const auto ub = static_cast<std::uint16_t>(b[i]);
        const float ma = (static_cast<float>(ua) - 32768.0f) * (1.0f / 32768.0f);
        const float mb = (static_cast<float>(ub) - 32768.0f) * (1.0f / 32768.0f);
        // |ma| is 1 - |a|/32768, so 1 is silence. A product above 0.25 means |a| + |b| < 32768:
        // the sum cannot wrap.
        if (std::fabs(ma * mb) > 0.25f)
            out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(ua + ub));
        else
            out[i] = std::fabs(ma) < std::fabs(mb) ? a[i] : b[i];
    }
}
