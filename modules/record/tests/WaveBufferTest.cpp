/*
 * Fills a WaveBuffer with 4096-byte blocks to pin down how its capacity grows, what Clear keeps,
 * and that an append past the size limit is refused whole.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WaveBuffer.h"

TEST(WaveBuffer, DoublesAsItGrowsAndTenSecondsFitAsTheyShould)
{
    WaveBuffer b;
    const std::vector<std::uint8_t> block(4096, 7);
    std::vector<std::size_t> capacities{b.Capacity()};
    // Ten seconds of 22050 Hz stereo: 882000 bytes, to within a block.
    while (b.Length() < 882000) {
        ASSERT_TRUE(b.Append(block.data(), block.size()));
        if (b.Capacity() != capacities.back())
            capacities.push_back(b.Capacity());
    }
    // The loop ends after 216 blocks, 884736 bytes, which no longer fit in 655360, so the last
    // doubling gives 1310720.
    EXPECT_EQ(capacities, (std::vector<std::size_t>{10240, 20480, 40960, 81920, 163840, 327680, 655360, 1310720}));
    EXPECT_EQ(b.Data()[b.Length() - 1], 7);
    b.Clear();
    EXPECT_EQ(b.Length(), 0u);
    // Clearing resets the length but keeps the grown capacity.
    EXPECT_EQ(b.Capacity(), 1310720u);
}

TEST(WaveBuffer, ARecordingTheFileCannotHoldIsRefusedWholeBlocksFirst)
{
    struct Case {
        std::size_t max, blocks; // limit, blocks appended
        std::size_t kept;        // bytes kept
    } cases[] = {
        {3 * 4096, 3, 3 * 4096}, // exactly full
        {3 * 4096, 4, 3 * 4096}, // the fourth block would pass it
        {3 * 4096 + 100, 5, 3 * 4096},
        {WaveBuffer::kWavMaxData, 2, 2 * 4096},
    };
    const std::vector<std::uint8_t> block(4096, 1);
    for (const Case& c : cases) {
        WaveBuffer b(c.max);
        std::size_t accepted = 0;
        // With a limit of 12388 the fourth block would need 16384 bytes, so it and the fifth
        // return false and the spare 100 bytes stay unfilled.
        for (std::size_t i = 0; i < c.blocks; ++i)
            accepted += b.Append(block.data(), block.size()) ? 1 : 0;
        EXPECT_EQ(b.Length(), c.kept) << c.max << " " << c.blocks;
        EXPECT_EQ(accepted * 4096, c.kept);
    }
    EXPECT_LT(WaveBuffer::kWavMaxData, 0xFFFFFFFFull - 44); // the RIFF sizes are 32-bit
}
