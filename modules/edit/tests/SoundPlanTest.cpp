/*
 * Checks the arithmetic that turns times and lengths into byte ranges of a sound track, for a
 * narration or music laid over it. Millisecond times are turned into byte positions, PlanDub and
 * PlanMusic cut a window to the track, and Overlap finds the part of one block of samples inside a
 * window. No sound is read: the tests walk tables of inputs and expected results, with kToEnd as
 * the open end.
 */
#include <gtest/gtest.h>

#include <climits>

#include "SoundPlan.h"
#include "SoundTrackJob.h"

using namespace soundplan;

namespace {
constexpr std::int64_t kSecond = 44100; // bytes of 16-bit mono at 22050 Hz
} // namespace

// A negative time counts as 0. INT_MAX is no time but the open end, and the row just below it
// needs 64-bit arithmetic, as its byte position is far past the range of an int.
TEST(SoundPlan, TimesAsBytePositions)
{
    struct Case {
        int ms;
        std::int64_t dub, music;
    } cases[] = {
        {0, 0, 0},
        {1000, kSecond, kSecond},
        {10, 440, 442}, // 441 bytes: down to a sample for the dub, up to even for the music
        {1010, 44540, 44542},
        {-20, 0, 0},
        {INT_MAX - 1, (INT_MAX - 1LL) * 44100 / 1000 / 2 * 2, ((INT_MAX - 1LL) * 44100 / 1000 + 1) / 2 * 2},
        {INT_MAX, kToEnd, kToEnd},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DubByte(c.ms, 22050, 2), c.dub) << c.ms;
        EXPECT_EQ(MusicByte(c.ms, 22050, 2), c.music) << c.ms;
    }
    // The last argument is the frame size in bytes: 10 ms at 88200 bytes a second is 882, cut down
    // to a multiple of 4.
    EXPECT_EQ(DubByte(10, 22050, 4), 880) << "whole frames of two channels";
}

// The voice ends at the earliest of start plus narration, the asked end and the track's end;
// silence then fills the window up to the asked end or the track's.
TEST(SoundPlan, DubWindows)
{
    const std::int64_t track = 10 * kSecond;
    struct Case {
        const char* what;
        std::int64_t narration, start, end;
        Dub plan;
    } cases[] = {
        {"2 s narration over 2..5 s", 2 * kSecond, 2 * kSecond, 5 * kSecond, {2 * kSecond, 4 * kSecond, 5 * kSecond}},
        {"to the end", 2 * kSecond, 2 * kSecond, kToEnd, {2 * kSecond, 4 * kSecond, track}},
        {"narration cut at the end", 9 * kSecond, 2 * kSecond, 5 * kSecond, {2 * kSecond, 5 * kSecond, 5 * kSecond}},
        {"narration cut at the track's end", 9 * kSecond, 8 * kSecond, kToEnd, {8 * kSecond, track, track}},
        {"end past the track", kSecond, 8 * kSecond, 12 * kSecond, {8 * kSecond, 9 * kSecond, track}},
        {"start past the track", kSecond, 11 * kSecond, kToEnd, {}},
        {"start at the track's end", kSecond, track, kToEnd, {}},
        {"end before start", kSecond, 5 * kSecond, 2 * kSecond, {}},
        {"empty range", kSecond, 5 * kSecond, 5 * kSecond, {}},
    };
    for (const auto& c : cases) {
        const Dub p = PlanDub(track, c.narration, c.start, c.end);
        EXPECT_EQ(p.start, c.plan.start) << c.what;
        EXPECT_EQ(p.voiceEnd, c.plan.voiceEnd) << c.what;
        EXPECT_EQ(p.silenceEnd, c.plan.silenceEnd) << c.what;
    }
}

// Without looping, the music's own length sets the end, 10 s + 30 s = 40 s, cut to the voice; with
// looping, the asked end does.
TEST(SoundPlan, MusicWindows)
{
    const std::int64_t voice = 100 * kSecond;
    const std::int64_t music = 30 * kSecond;
    struct Case {
        const char* what;
        std::int64_t music, start, end;
        bool loop;
        Mix plan;
    } cases[] = {
        {"looped to the end", music, 10 * kSecond, kToEnd, true, {10 * kSecond, voice}},
        {"looped to an end", music, 10 * kSecond, 50 * kSecond, true, {10 * kSecond, 50 * kSecond}},
        {"once, whatever the end", music, 10 * kSecond, kToEnd, false, {10 * kSecond, 40 * kSecond}},
        {"once, cut at the voice's end", music, 90 * kSecond, kToEnd, false, {90 * kSecond, voice}},
        {"end before start", music, 50 * kSecond, 10 * kSecond, true, {}},
        {"end before start, once", music, 50 * kSecond, 10 * kSecond, false, {}},
        {"start past the voice", music, 101 * kSecond, kToEnd, true, {}},
        {"empty music", 0, 10 * kSecond, kToEnd, true, {}},
    };
    for (const auto& c : cases) {
        const Mix p = PlanMusic(voice, c.music, c.start, c.end, c.loop);
        EXPECT_EQ(p.start, c.plan.start) << c.what;
        EXPECT_EQ(p.end, c.plan.end) << c.what;
    }
}

// Block, begin and end are byte positions, while count, first and n are samples of two bytes. The
// block at 200 covers bytes 200 to 400, so a window from 390 starts at sample (390 - 200) / 2 = 95
// and holds 5.
TEST(SoundPlan, BlockOverlap)
{
    struct Case {
        std::int64_t block;
        std::size_t count;
        std::int64_t begin, end;
        std::size_t first, n;
    } cases[] = {
        {0, 100, 0, 200, 0, 100},       {0, 100, 50, 100, 25, 25}, {200, 100, 0, 250, 0, 25},
        {200, 100, 390, kToEnd, 95, 5}, {0, 100, 200, 400, 0, 0},  {0, 100, 100, 100, 0, 0},
    };
    for (const auto& c : cases) {
        const SampleSpan s = Overlap(c.block, c.count, c.begin, c.end);
        EXPECT_EQ(s.count, c.n) << c.block << " " << c.begin;
        // When nothing overlaps, the first sample has no meaning and is left unchecked.
        if (c.n) {
            EXPECT_EQ(s.first, c.first) << c.block << " " << c.begin;
        }
    }
}
