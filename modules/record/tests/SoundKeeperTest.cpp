#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "FedPick.h"
#include "LeftChannel.h"
#include "SoundKeeper.h"
#include "WaveBuffer.h"

namespace {

constexpr int kRate = AudioPick::kRate;

// A sample no silence has: which frame of the line it came from.
std::int16_t Mark(long long frame)
{
    return static_cast<std::int16_t>(1 + frame % 20000);
}

struct Arrival {
    double at;         // when it reaches the source, on the line
    double from, to;   // the line span it holds
    bool copy = false; // a second copy of sound already delivered, negated
};

// Sound in 20 ms pieces, each arriving `delay` after its end.
std::vector<Arrival> Steady(double from, double to, double delay = 0.0)
{
    std::vector<Arrival> out;
    for (double t = from; t < to - 1e-9; t += 0.02)
        out.push_back({std::min(t + 0.02, to) + delay, t, std::min(t + 0.02, to)});
    return out;
}

struct Span {
    double from, to;
};

struct Pattern {
    std::string name;
    std::vector<Arrival> arrivals;
    double window;            // seconds late sound may still replace silence
    std::vector<Span> silent; // must be silence in the recording
    std::vector<Span> sound;  // must hold the delivered sound
};

std::vector<Arrival> operator+(std::vector<Arrival> a, const std::vector<Arrival>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs the keeper against the arrivals on a simulated line up to `end` s,
// pumping every 5 ms, and returns the kept sound (left channel).
std::vector<std::int16_t> Record(std::vector<Arrival> arrivals, double window, double end)
{
    std::stable_sort(arrivals.begin(), arrivals.end(), [](auto& a, auto& b) { return a.at < b.at; });
    FedPick pick;
    pick.SetMeter(false);
    EXPECT_EQ(pick.StartAndWait(), 0);
    pick.Go();
    pick.SetKeepLate(true);
    WaveBuffer data;
    SoundKeeper keeper(data, window);
    keeper.Restart(true, 0);
    std::size_t i = 0;
    for (int tick = 0; tick * 0.005 <= end; ++tick) {
        const double now = tick * 0.005;
        for (; i < arrivals.size() && arrivals[i].at <= now; ++i) {
            const long long a = std::llround(arrivals[i].from * kRate), b = std::llround(arrivals[i].to * kRate);
            std::vector<std::int16_t> s;
            for (long long f = a; f < b; ++f)
                s.insert(s.end(), 2, static_cast<std::int16_t>(arrivals[i].copy ? -Mark(f) : Mark(f)));
            pick.AppendAtFrame(s.data(), static_cast<int>(s.size() * 2), a);
        }
        while (keeper.Pump(pick, now) != SoundKeeper::Step::Wait) {
        }
    }
    keeper.Drain(pick);
    pick.Stop();
    return LeftChannel(data);
}

} // namespace

// The source's sound reaches the recorder on time, late, very late, not at
// all, or all at once; the recording keeps every piece that comes within the
// window at its own time and silence for the rest, at the length of the line.
TEST(SoundKeeper, ArrivalPatterns)
{
    const double end = 6.0;
    const std::vector<Pattern> patterns = {
        {"on time", Steady(0, 6), 10, {}, {{0, 5.3}}},
        {"late within the window", Steady(0, 1) + Steady(1, 3, 2.5) + Steady(3, 6), 10, {}, {{0, 5.3}}},
        {"late into a gap the source padded", Steady(0, 1) + Steady(1, 1.3, 0.4) + Steady(1.3, 6), 10, {}, {{0, 5.3}}},
        {"late in one piece", Steady(0, 1) + std::vector<Arrival>{{4.0, 1, 3}} + Steady(3, 6), 10, {}, {{0, 5.3}}},
        {"older than the window", Steady(0, 1) + Steady(1, 2, 3.5) + Steady(2, 6), 1.0, {{1, 2}}, {{0, 1}, {2, 5.3}}},
        {"stalled for good", Steady(0, 1), 10, {{1, 5.3}}, {{0, 1}}},
        {"burst after a stall", std::vector<Arrival>{{2.0, 0, 2}} + Steady(2, 6), 10, {}, {{0, 5.3}}},
        {"a second copy replaces nothing",
         Steady(0, 6) + std::vector<Arrival>{{3.0, 1, 1.5, true}},
         10,
         {},
         {{0, 5.3}}},
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.name);
        const auto kept = Record(p.arrivals, p.window, end);
        // As long as the line up to the overdue limit, blocks never left out.
        EXPECT_GE(kept.size(), static_cast<std::size_t>((end - SoundKeeper::kOverdueSeconds - 0.05) * kRate));
        EXPECT_LE(kept.size(), static_cast<std::size_t>(end * kRate));
        int wrong = 0;
        for (const Span& s : p.sound)
            for (auto f = static_cast<long long>(s.from * kRate); f < s.to * kRate; ++f)
                wrong += kept.at(f) != Mark(f);
        for (const Span& s : p.silent)
            for (auto f = static_cast<long long>(s.from * kRate); f < s.to * kRate; ++f)
                wrong += kept.at(f) != 0;
        EXPECT_EQ(wrong, 0);
    }
}

// A new target drops what was kept, and late sound from before it stays out.
TEST(SoundKeeper, RestartKeepsFromItsBlockOnly)
{
    FedPick pick;
    pick.SetMeter(false);
    ASSERT_EQ(pick.StartAndWait(), 0);
    pick.Go();
    pick.SetKeepLate(true);
    WaveBuffer data;
    SoundKeeper keeper(data);
    keeper.Restart(true, 0);
    while (keeper.Pump(pick, 2.0) != SoundKeeper::Step::Wait) {
    }
    EXPECT_GT(keeper.OpenFrames(), 0);
    keeper.Restart(true, 100);
    EXPECT_EQ(data.Length(), 0u);
    EXPECT_EQ(keeper.OpenFrames(), 0);
    std::vector<std::int16_t> s(2 * 1024 * 3, 7);
    s[0] = 9;
    pick.AppendAtFrame(s.data(), static_cast<int>(s.size() * 2), 99 * 1024); // blocks 99..101
    ASSERT_EQ(keeper.Pump(pick, 4.0), SoundKeeper::Step::Kept);
    ASSERT_EQ(keeper.Pump(pick, 4.0), SoundKeeper::Step::Kept);
    // Sound for the time before the restart, where silence had been kept.
    pick.AppendAtFrame(s.data(), 1024 * 4, 0);
    EXPECT_EQ(keeper.Pump(pick, 4.0), SoundKeeper::Step::Wait);
    EXPECT_EQ(data.Length(), 2u * AudioPick::kBlockBytes);
    std::int16_t first;
    std::memcpy(&first, data.Data(), 2);
    EXPECT_EQ(first, 7); // block 99, holding the 9, was before the restart
    pick.Stop();
}
