#pragma once
#include <cstdint>

// Where the dub and background-music jobs change a soundtrack, in bytes of
// its 16-bit samples, computed in 64 bits.
namespace soundplan {

constexpr std::int64_t kToEnd = INT64_MAX;

// A time as a byte position, truncated and rounded down to a whole sample
// frame; INT_MAX is "to the end", a negative time 0.
std::int64_t DubByte(int ms, std::uint32_t rate, std::uint32_t align);
// A time as a byte position, truncated and raised to an even byte; INT_MAX is
// "to the end", a negative time 0.
std::int64_t MusicByte(int ms, std::uint32_t rate, std::uint32_t align);

// [start, voiceEnd) takes the narration from its beginning, [voiceEnd,
// silenceEnd) becomes silence, the rest stays. All zero when the track is
// left as it was (start at or past its end, end not after start).
struct Dub {
    std::int64_t start = 0;
    std::int64_t voiceEnd = 0;
    std::int64_t silenceEnd = 0;
};
Dub PlanDub(std::int64_t trackBytes, std::int64_t narrationBytes, std::int64_t start, std::int64_t end);

// [start, end) of the voice is mixed with the music from its beginning,
// repeated when looping. Looping runs to end or the voice's end; once, for
// the music's length. Empty (start == end) when the music is empty, start is
// at or past the voice's end or end is not after start.
struct Mix {
    std::int64_t start = 0;
    std::int64_t end = 0;
};
Mix PlanMusic(std::int64_t voiceBytes, std::int64_t musicBytes, std::int64_t start, std::int64_t end, bool loop);

} // namespace soundplan
