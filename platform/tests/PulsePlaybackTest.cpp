#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "sound/PulseCapture.h"
#include "sound/PulsePlayback.h"
#include "tests/support/Wait.h"

namespace {

constexpr unsigned kRate = 44100;

// Counts loud frames heard on the default sink's monitor.
class Monitor {
public:
    bool Open()
    {
        std::string error;
        const bool ok = capture_.Open(
            plat::PulseCapture::Device::SystemSound, kRate, 2,
            [this](const void* data, std::size_t bytes, std::chrono::steady_clock::time_point) {
                const auto* s = static_cast<const int16_t*>(data);
                int loud = 0;
                for (std::size_t i = 0; i + 1 < bytes / 2; i += 2)
                    loud += std::abs(s[i]) > 3000 ? 1 : 0;
                loudFrames_ += loud;
                frames_ += static_cast<long>(bytes / 4);
            },
            &error);
        EXPECT_TRUE(ok) << error;
        // The monitor starts late while the sink is idle: wait for its first data.
        return ok && test_support::WaitFor([this] { return frames_.load() > 0; }, 5000);
    }
    long Loud() const { return loudFrames_.load(); }
    // Waits until the count stops changing.
    long SettledLoud()
    {
        long last = -1;
        for (int i = 0; i < 40; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long now = Loud();
            if (now == last && now > 0)
                return now;
            last = now;
        }
        return Loud();
    }

private:
    plat::PulseCapture capture_;
    std::atomic<long> loudFrames_{0};
    std::atomic<long> frames_{0};
};

// A stereo 1-kHz tone of the given number of frames, handed out on demand.
class Tone {
public:
    explicit Tone(long frames) : samples_(static_cast<std::size_t>(frames) * 2)
    {
        for (long i = 0; i < frames; ++i) {
            samples_[2 * i] = samples_[2 * i + 1] =
                static_cast<int16_t>(12000 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / kRate));
            loud += std::abs(samples_[2 * i]) > 3000 ? 1 : 0;
        }
    }
    long loud = 0; // frames the monitor counts as loud when all is heard
    std::size_t Pull(void* buf, std::size_t bytes)
    {
        std::lock_guard<std::mutex> lk(mutex_);
        const std::size_t left = stopped_ ? 0 : samples_.size() * 2 - offset_;
        const std::size_t n = std::min(left, bytes) & ~std::size_t(3);
        std::memcpy(buf, reinterpret_cast<const uint8_t*>(samples_.data()) + offset_, n);
        offset_ += n;
        return n;
    }
    // Gives nothing more, as a source that has ended.
    void Stop()
    {
        std::lock_guard<std::mutex> lk(mutex_);
        stopped_ = true;
    }
    bool Done()
    {
        std::lock_guard<std::mutex> lk(mutex_);
        return offset_ == samples_.size() * 2;
    }

private:
    std::mutex mutex_;
    std::vector<int16_t> samples_;
    std::size_t offset_ = 0;
    bool stopped_ = false;
};

bool SoundPromised()
{
    return std::getenv("TAV_TEST_SOUND") != nullptr;
}

// Opens out on the tone, corked or playing; false, with the reason reported,
// when the server refuses.
bool OpenOn(plat::PulsePlayback& out, Tone& tone, bool corked)
{
    std::string error;
    const bool ok = out.Open(
        kRate, 2, [&tone](void* b, std::size_t n) { return tone.Pull(b, n); }, corked, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

// The played count watched from `since`, when it stood at `base`, until it
// has moved on by `enough` (at most 5 s): whether it did, where it stands,
// and how far it ever ran ahead of the time passed.
struct Lead {
    bool moved = false;
    int64_t played = 0;
    int64_t worst = INT64_MIN;
};
Lead WatchLead(const plat::PulsePlayback& out, std::chrono::steady_clock::time_point since, int64_t base,
               int64_t enough)
{
    Lead l;
    l.moved = test_support::WaitFor(
        [&] {
            l.played = out.PlayedUsec();
            const auto passed =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since).count();
            l.worst = std::max(l.worst, l.played - base - passed);
            return l.played > base + enough;
        },
        5000);
    return l;
}

} // namespace

TEST(PulsePlayback, PlaysTheWholeToneTailIncluded)
{
    if (!SoundPromised())
        GTEST_SKIP() << "no sound server promised";
    Monitor monitor;
    ASSERT_TRUE(monitor.Open());
    // 0.7 s and a tail that is not a whole buffer.
    const long frames = kRate * 7 / 10 + 333;
    Tone tone(frames);
    plat::PulsePlayback out;
    ASSERT_TRUE(OpenOn(out, tone, false));
    out.Kick();
    ASSERT_TRUE(test_support::WaitFor([&] { return tone.Done(); }, 5000));
    out.Trigger();
    // The played position comes close to the written end (the sink's own
    // latency stays in between).
    ASSERT_TRUE(test_support::WaitFor([&] { return out.PlayedUsec() >= out.WrittenUsec() - 250000; }, 5000))
        << out.PlayedUsec() << " of " << out.WrittenUsec();
    EXPECT_NEAR(static_cast<double>(monitor.SettledLoud()), static_cast<double>(tone.loud), kRate * 0.02);
    EXPECT_NEAR(static_cast<double>(out.WrittenUsec()), frames * 1e6 / kRate, 1000);
}

TEST(PulsePlayback, CorkedStreamIsSilentUntilUncorked)
{
    if (!SoundPromised())
        GTEST_SKIP() << "no sound server promised";
    Monitor monitor;
    ASSERT_TRUE(monitor.Open());
    Tone tone(kRate / 2);
    plat::PulsePlayback out;
    ASSERT_TRUE(OpenOn(out, tone, true));
    out.Kick();
    // Written but corked: the played position stands still and nothing is heard.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int64_t before = out.PlayedUsec();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(out.WrittenUsec(), 0);
    EXPECT_EQ(out.PlayedUsec(), before);
    EXPECT_EQ(monitor.Loud(), 0);
    out.SetCorked(false);
    ASSERT_TRUE(test_support::WaitFor([&] { return tone.Done(); }, 5000));
    out.Trigger();
    EXPECT_NEAR(static_cast<double>(monitor.SettledLoud()), static_cast<double>(tone.loud), kRate * 0.02);
}

TEST(PulsePlayback, FlushDropsWhatTheServerHolds)
{
    if (!SoundPromised())
        GTEST_SKIP() << "no sound server promised";
    Tone tone(kRate * 2);
    plat::PulsePlayback out;
    ASSERT_TRUE(OpenOn(out, tone, false));
    out.Kick();
    ASSERT_TRUE(test_support::WaitFor([&] { return out.PlayedUsec() > 300000; }, 5000));
    out.SetCorked(true);
    // The server asks for sound again after a flush: with a source that has
    // ended nothing refills it, so what is left is exactly what the flush kept.
    tone.Stop();
    out.Flush();
    EXPECT_EQ(out.WrittenUsec(), 0);
    EXPECT_LE(out.PlayedUsec(), 0);
}

TEST(PulsePlayback, PlayedAfterAFlushNeverRunsAheadOfTheClock)
{
    if (!SoundPromised())
        GTEST_SKIP() << "no sound server promised";
    // Long enough that every refill after a flush finds sound.
    Tone tone(kRate * 20);
    plat::PulsePlayback out;
    ASSERT_TRUE(OpenOn(out, tone, false));
    out.Kick();
    ASSERT_TRUE(test_support::WaitFor([&] { return out.PlayedUsec() > 300000; }, 5000)) << out.PlayedUsec();
    // A seek while playing: flush and refill at once. What counts as played
    // since then can never be more than the time that has passed.
    for (int seek = 0; seek < 8; ++seek) {
        const auto flushed = std::chrono::steady_clock::now();
        out.Flush();
        out.Kick();
        const Lead l = WatchLead(out, flushed, 0, 150000);
        ASSERT_TRUE(l.moved) << "seek " << seek << ": the played count stands at " << l.played;
        // The server's clock and this one may part by a little.
        EXPECT_LE(l.worst, 3000) << "seek " << seek << ": played ran ahead by " << l.worst << " us";
    }
}

TEST(PulsePlayback, PlayedAfterAPauseKeepsThePace)
{
    if (!SoundPromised())
        GTEST_SKIP() << "no sound server promised";
    Tone tone(kRate * 20);
    plat::PulsePlayback out;
    ASSERT_TRUE(OpenOn(out, tone, false));
    out.Kick();
    ASSERT_TRUE(test_support::WaitFor([&] { return out.PlayedUsec() > 300000; }, 5000)) << out.PlayedUsec();
    for (int pause = 0; pause < 3; ++pause) {
        out.SetCorked(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the pause
        const int64_t before = out.PlayedUsec();
        const auto resumed = std::chrono::steady_clock::now();
        out.SetCorked(false);
        const Lead l = WatchLead(out, resumed, before, 200000);
        ASSERT_TRUE(l.moved) << "pause " << pause << ": the played count stands at " << l.played;
        EXPECT_LE(l.worst, 3000) << "pause " << pause << ": played ran ahead by " << l.worst << " us";
    }
}

TEST(PulsePlayback, RefusesFormatsItCannotPlay)
{
    plat::PulsePlayback out;
    std::string error;
    EXPECT_FALSE(out.Open(0, 2, nullptr, false, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(out.IsOpen());
}
