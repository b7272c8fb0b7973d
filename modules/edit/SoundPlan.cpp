/*
 * Turns millisecond times into byte positions and clips the changed range to the track; an empty
 * range comes back as all zeros.
 */
#include "SoundPlan.h"

#include <algorithm>
#include <climits>

namespace soundplan {

namespace {
std::int64_t Bytes(int ms, std::uint32_t rate, std::uint32_t align)
{
    return static_cast<std::int64_t>(std::max(ms, 0)) * rate * align / 1000;
}
} // namespace

std::int64_t DubByte(int ms, std::uint32_t rate, std::uint32_t align)
{
    if (ms == INT_MAX)
        return kToEnd;
    const std::int64_t b = Bytes(ms, rate, align);
    // 15 ms at 22050 Hz and align 2 is 661 bytes: 660 here, 662 from MusicByte. An align of 0
    // skips the division.
    return align ? b - b % align : b;
}

std::int64_t MusicByte(int ms, std::uint32_t rate, std::uint32_t align)
{
    if (ms == INT_MAX)
        return kToEnd;
    const std::int64_t b = Bytes(ms, rate, align);
    return b + b % 2;
}

Dub PlanDub(std::int64_t trackBytes, std::int64_t narrationBytes, std::int64_t start, std::int64_t end)
{
    if (start >= trackBytes || end <= start)
        return {};
    const std::int64_t stop = std::min(trackBytes, start + std::max<std::int64_t>(narrationBytes, 0));
    // Track 1000, narration 300, start 200 and end 800 give {200, 500, 800}; a narration of 900
    // bytes is cut at 800, leaving no silence.
    return {start, std::min(stop, end), std::min(end, trackBytes)};
}

Mix PlanMusic(std::int64_t voiceBytes, std::int64_t musicBytes, std::int64_t start, std::int64_t end, bool loop)
{
    if (musicBytes <= 0 || start >= voiceBytes || end <= start)
        return {};
    return {start, loop ? std::min(voiceBytes, end) : std::min(voiceBytes, start + musicBytes)};
}

} // namespace soundplan
