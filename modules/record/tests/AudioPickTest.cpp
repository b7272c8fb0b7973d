#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "AudioPick.h"
#include "AudioPick_Mix.h"
#include "FedPick.h"
#include "RecordClock.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point At(const RecordClock& c, double line)
{
    return c.FromLine(line);
}

std::int16_t FirstSample(AudioPick& p)
{
    std::int16_t s;
    std::memcpy(&s, p.CurrentBlock(), 2);
    return s;
}

} // namespace

TEST(AudioPick, BlocksFollowTheTimeLine)
{
    RecordClock clock;
    FedPick p;
    p.SetClock(&clock);
    p.SetMeter(false);
    ASSERT_EQ(p.StartAndWait(), 0);
    p.Feed(5, 1024, Clock::now()); // before go: dropped
    clock.Start();
    p.Go();
    EXPECT_EQ(p.FilledBytes(), 0);
    EXPECT_FALSE(p.TryTake());

    // Two blocks from the start, then a capture that starts a second later
    // (a monitor stream that wakes up late): the gap becomes silence.
    p.Feed(7, 2048, At(clock, 0.0));
    p.Feed(9, 1024, At(clock, 2048.0 / 22050 + 1.0));
    ASSERT_TRUE(p.TryTake());
    EXPECT_EQ(FirstSample(p), 7);
    p.Release();
    p.Release();
    EXPECT_EQ(p.BlockIndex(), 2);
    const int gapFrames = 22050;
    EXPECT_EQ(p.FilledBytes(), (gapFrames + 1024) * 4);
    ASSERT_TRUE(p.TryTake());
    EXPECT_EQ(FirstSample(p), 0);

    // Small jitter is no gap: data 20 ms late is appended right behind.
    const int before = p.FilledBytes();
    p.Feed(3, 512, At(clock, (2048 + gapFrames + 1024 + 441) / 22050.0));
    EXPECT_EQ(p.FilledBytes(), before + 512 * 4);
    p.Stop();
}

TEST(AudioPick, DiscardedBlocksStayDroppedAndPauseLeavesNoGap)
{
    RecordClock clock;
    FedPick p;
    p.SetClock(&clock);
    p.SetMeter(false);
    ASSERT_EQ(p.StartAndWait(), 0);
    const Clock::time_point t0 = Clock::now();
    clock.Start(t0);
    p.Go();
    // The recorder wrote silence for blocks 0 to 2 already.
    p.DiscardBefore(3);
    p.Feed(4, 4096, At(clock, 0.0)); // blocks 0..3: only block 3 is kept
    EXPECT_EQ(p.BlockIndex(), 3);
    EXPECT_EQ(p.FilledBytes(), 4096);

    // Paused from 1.0 s to 1.3 s: what arrives meanwhile is dropped, and the
    // line goes on after the resume where it stopped.
    using std::chrono::milliseconds;
    p.Feed(5, 1024 * 40, At(clock, 4096.0 / 22050)); // up to about 2 s on the line
    const int before = p.FilledBytes();
    clock.Pause(t0 + milliseconds(1000));
    p.SetPause(true);
    p.Feed(6, 1024, t0 + milliseconds(1100));
    EXPECT_EQ(p.FilledBytes(), before);
    EXPECT_DOUBLE_EQ(clock.ToLine(t0 + milliseconds(1200)), 1.0); // the line stands still
    clock.Resume(t0 + milliseconds(1300));
    p.SetPause(false);
    EXPECT_DOUBLE_EQ(clock.ToLine(t0 + milliseconds(1500)), 1.2);
    p.Stop();
}

TEST(AudioPick, DisabledSourceGivesSilenceAndAFullBufferDrops)
{
    FedPick p; // no clock: plain appending
    p.SetMeter(false);
    p.SetEnabled(false);
    ASSERT_EQ(p.StartAndWait(), 0);
    p.Go();
    p.Feed(1234, 1024, Clock::now());
    ASSERT_TRUE(p.TryTake());
    EXPECT_EQ(FirstSample(p), 0);
    p.SetEnabled(true);
    std::vector<std::uint8_t> big(AudioPick::kBufferBytes, 1);
    p.Append(big.data(), static_cast<int>(big.size()), 100, Clock::now());
    EXPECT_EQ(p.FilledBytes(), 4096); // would not fit: dropped
    p.Stop();
}

TEST(AudioPick_Mix, MixesBlocksOfTheSameTimeAndFillsAMissingSide)
{
    RecordClock clock;
    auto sys = std::make_unique<FedPick>();
    auto mic = std::make_unique<FedPick>();
    FedPick* s = sys.get();
    FedPick* m = mic.get();
    s->SetMeter(false);
    m->SetMeter(false);
    AudioPick_Mix mix(std::move(sys), std::move(mic));
    mix.SetClock(&clock);
    mix.SetMeter(false);
    ASSERT_EQ(mix.StartAndWait(), 0);
    clock.Start();
    mix.Go();
    s->Feed(100, 1024, At(clock, 0.0));
    m->Feed(200, 1024, At(clock, 0.0));
    for (int i = 0; i < 200 && !mix.TryTake(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(mix.TryTake());
    EXPECT_EQ(FirstSample(mix), 300); // two quiet samples add
    mix.Release();
    // Only the microphone has block 1; once it is long overdue the system
    // side counts as silence.
    m->Feed(-500, 1024, At(clock, 1024.0 / 22050));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(mix.TryTake());
    for (int i = 0; i < 300 && !mix.TryTake(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(mix.TryTake());
    EXPECT_EQ(FirstSample(mix), -500);
    mix.Stop();
}
