/*
 * Averages twice the percentage of full scale of each sample, held within 1 to 99: a sample of
 * 8192 counts 2 * 25 = 50, and pure silence reads 1.
 */
#include "SoundMath.h"

#include <cmath>

int SoundLevel(const std::int16_t* samples, std::size_t count)
{
    if (count == 0)
        return -1;
    long long sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int q = samples[i] * 100 / 32767;
        int v = 2 * (q < 0 ? -q : q);
        v = v < 1 ? 1 : (v > 99 ? 99 : v);
        sum += v;
    }
    return static_cast<int>(sum / static_cast<long long>(count));
}
