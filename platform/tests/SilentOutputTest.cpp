#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "sound/SilentOutput.h"

TEST(SilentOutput, BlockLengthFromBufferAndFrameSize)
{
    struct Case {
        unsigned frames, rate, align;
        int ms;
    } cases[] = {{48000, 48000, 8, 125}, {44100, 44100, 4, 250}, {0, 48000, 8, 0}, {48000, 0, 8, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(plat::SilentOutput::BlockMs(c.frames, c.rate, c.align), c.ms);
}

TEST(SilentOutput, StopsWithinASecond)
{
    plat::SilentOutput out;
    ASSERT_TRUE(out.Start());
    for (int i = 0; i < 100 && !out.Streaming(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (std::getenv("TAV_TEST_SOUND")) {
        EXPECT_TRUE(out.Streaming()) << "a sound server runs, the stream should be open";
    }
    const auto t0 = std::chrono::steady_clock::now();
    out.Stop(1000);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1100));
    EXPECT_FALSE(out.Streaming());
}
