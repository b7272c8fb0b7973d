/*
 * Starts a silent output and checks that Stop returns in time and ends the stream, with or without
 * a sound server.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "sound/SilentOutput.h"

TEST(SilentOutput, StopsWithinASecond)
{
    plat::SilentOutput out;
    ASSERT_TRUE(out.Start());
    // Waits at most 100 * 20 ms = 2 s; with no server the loop runs out and Stop is still timed.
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
