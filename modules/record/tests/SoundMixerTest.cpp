#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FedPick.h"
#include "LeftChannel.h"
#include "SoundKeeper.h"
#include "SoundMixer.h"
#include "WaveBuffer.h"

namespace {

constexpr int kRate = AudioPick::kRate;
enum Side { kSystem, kMicrophone };

// Quiet samples, so that a mix is their sum; each side and frame its own.
std::int16_t Sample(Side side, long long frame)
{
    return static_cast<std::int16_t>((side == kSystem ? 1 : 8000) + frame % 7000);
}

struct Arrival {
    Side side;
    double at;         // when it reaches the side's source, on the line
    double from, to;   // the line span it holds
    bool copy = false; // a second copy of sound already delivered, negated
};

// Sound in 20 ms pieces, each arriving `delay` after its end.
std::vector<Arrival> Steady(Side side, double from, double to, double delay = 0.0)
{
    std::vector<Arrival> out;
    for (double t = from; t < to - 1e-9; t += 0.02)
        out.push_back({side, std::min(t + 0.02, to) + delay, t, std::min(t + 0.02, to)});
    return out;
}

std::vector<Arrival> operator+(std::vector<Arrival> a, const std::vector<Arrival>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What a span of the recording must hold: the sides whose sound is in it.
struct Span {
    double from, to;
    bool system, microphone;
};

struct Pattern {
    std::string name;
    std::vector<Arrival> arrivals;
    double window;
    std::vector<Span> expected;
};

// The recorder's chain on a simulated line up to `end` s, stepped every
// 5 ms: two fed sides, the mixer into an output source, and a keeper taking
// the output as the sound-only recorder does. Returns the left channel.
std::vector<std::int16_t> Record(std::vector<Arrival> arrivals, double window, double end)
{
    std::stable_sort(arrivals.begin(), arrivals.end(), [](auto& a, auto& b) { return a.at < b.at; });
    FedPick sides[2], out;
    for (FedPick* p : {&sides[0], &sides[1], &out}) {
        p->SetMeter(false);
        EXPECT_EQ(p->StartAndWait(), 0);
        p->Go();
        p->SetKeepLate(true);
    }
    SoundMixer mixer(sides[kSystem], sides[kMicrophone], out, window);
    WaveBuffer data;
    SoundKeeper keeper(data, window);
    keeper.Restart(true, 0);
    std::size_t i = 0;
    for (int tick = 0; tick * 0.005 <= end; ++tick) {
        const double now = tick * 0.005;
        for (; i < arrivals.size() && arrivals[i].at <= now; ++i) {
            const Arrival& a = arrivals[i];
            const long long from = std::llround(a.from * kRate), to = std::llround(a.to * kRate);
            std::vector<std::int16_t> s;
            for (long long f = from; f < to; ++f)
                s.insert(s.end(), 2, static_cast<std::int16_t>(a.copy ? -Sample(a.side, f) : Sample(a.side, f)));
            sides[a.side].AppendAtFrame(s.data(), static_cast<int>(s.size() * 2), from);
        }
        while (mixer.Pump(now) != SoundMixer::Step::Wait) {
        }
        while (keeper.Pump(out, now) != SoundKeeper::Step::Wait) {
        }
    }
    keeper.Drain(out);
    for (FedPick* p : {&sides[0], &sides[1], &out})
        p->Stop();
    return LeftChannel(data);
}

} // namespace

// One side's sound reaches the mixer on time, late, very late or never; the
// recording mixes in every piece that comes within the window at its own
// time, and holds the other side alone where a side's sound never came.
TEST(SoundMixer, LateSideIsMixedInWithinTheWindow)
{
    const double end = 6.0;
    const auto sys = Steady(kSystem, 0, 6), mic = Steady(kMicrophone, 0, 6);
    const std::vector<Pattern> patterns = {
        {"both on time", sys + mic, 10, {{0, 5.3, true, true}}},
        {"microphone late within the window",
         sys + Steady(kMicrophone, 0, 1) + Steady(kMicrophone, 1, 3, 2.5) + Steady(kMicrophone, 3, 6),
         10,
         {{0, 5.3, true, true}}},
        {"microphone late in one piece",
         sys + Steady(kMicrophone, 0, 1) + std::vector<Arrival>{{kMicrophone, 4.0, 1, 3}} + Steady(kMicrophone, 3, 6),
         10,
         {{0, 5.3, true, true}}},
        {"system late into a gap its source padded",
         mic + Steady(kSystem, 0, 1) + Steady(kSystem, 1, 1.5, 1.2) + Steady(kSystem, 1.5, 6),
         10,
         {{0, 5.3, true, true}}},
        {"microphone stalled for good",
         sys + Steady(kMicrophone, 0, 1),
         10,
         {{0, 1, true, true}, {1, 5.3, true, false}}},
        {"system older than the window",
         mic + Steady(kSystem, 0, 1) + Steady(kSystem, 1, 2, 3.5) + Steady(kSystem, 2, 6),
         1.0,
         {{0, 1, true, true}, {1, 2, false, true}, {2, 5.3, true, true}}},
        {"both late, one after the other",
         Steady(kSystem, 0, 1) + Steady(kSystem, 1, 2, 2.0) + Steady(kSystem, 2, 6) + Steady(kMicrophone, 0, 1) +
             Steady(kMicrophone, 1, 2, 3.0) + Steady(kMicrophone, 2, 6),
         10,
         {{0, 5.3, true, true}}},
        {"a second copy replaces nothing",
         sys + mic + std::vector<Arrival>{{kMicrophone, 3.0, 1, 1.5, true}},
         10,
         {{0, 5.3, true, true}}},
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.name);
        const auto kept = Record(p.arrivals, p.window, end);
        // As long as the line up to the overdue limit, blocks never left out.
        EXPECT_GE(kept.size(), static_cast<std::size_t>((end - SoundKeeper::kOverdueSeconds - 0.05) * kRate));
        EXPECT_LE(kept.size(), static_cast<std::size_t>(end * kRate));
        int wrong = 0;
        long long firstWrong = -1;
        for (const Span& s : p.expected)
            for (auto f = static_cast<long long>(s.from * kRate); f < s.to * kRate; ++f) {
                const int want = (s.system ? Sample(kSystem, f) : 0) + (s.microphone ? Sample(kMicrophone, f) : 0);
                if (kept.at(f) != want && wrong++ == 0)
                    firstWrong = f;
            }
        EXPECT_EQ(wrong, 0) << "first at " << firstWrong / double(kRate) << " s";
    }
}
