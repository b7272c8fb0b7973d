/*
 * Checks sample by sample how two 16-bit sounds are mixed into one, and how a run of samples
 * becomes a single meter value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SoundMath.h"

TEST(MixSamples16, QuietSamplesAddLoudOnesWin)
{
    struct Case {
        std::int16_t a, b, want;
    } cases[] = {
        {0, 0, 0},
        {20000, 100, 20100},
        {30000, 100, 30000},
        {100, -30000, -30000},
        {16384, 16384, 16384}, // product exactly 0.25: not above, b is kept
        {-100, -200, -300},
        {32767, 0, 32767},
        {1000, -1000, 0},
    };
    std::vector<std::int16_t> a, b, out(std::size(cases));
    for (const auto& c : cases) {
        a.push_back(c.a);
        b.push_back(c.b);
    }
    // The whole table goes through one call, which gets only raw pointers and a count, so out must
    // already have its full size.
    MixSamples16(a.data(), b.data(), out.data(), out.size());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(out[i], cases[i].want) << cases[i].a << " + " << cases[i].b;
}

TEST(SoundLevel, MeterValues)
{
    const std::vector<std::int16_t> silence(2048, 0);
    // Silence reads 1, which keeps it distinct from the -1 for no samples at all.
    EXPECT_EQ(SoundLevel(silence.data(), silence.size()), 1);
    std::vector<std::int16_t> square(2048);
    // Runs of 16 samples alternate between both ends of the range. Doubling as in the quarter case
    // would pass 99, so the reading is capped.
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 16) % 2 ? 32767 : -32768;
    EXPECT_EQ(SoundLevel(square.data(), square.size()), 99);
    // A quarter of full scale: q = 25, 2q = 50.
    const std::vector<std::int16_t> quarter(100, 8192);
    EXPECT_EQ(SoundLevel(quarter.data(), quarter.size()), 50);
    // Half the samples at 50, half silent (1): (50 + 1) / 2.
    std::vector<std::int16_t> mixed(100, 0);
    // Negative, unlike the quarter case: the sign must not alter the level. The mean of 25.5 is
    // cut to 25.
    for (int i = 0; i < 50; ++i)
        mixed[i] = -8192;
    EXPECT_EQ(SoundLevel(mixed.data(), mixed.size()), 25);
    EXPECT_EQ(SoundLevel(nullptr, 0), -1); // leaves the meter unchanged
}
