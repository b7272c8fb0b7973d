/*
 * Mixes music into a video's soundtrack within a time window. Start() stores the request, Plan()
 * turns its times into positions, and Edit() mixes the music into a block of samples where it
 * meets the window.
 */
#include "BgMusic.h"

#include <algorithm>

#include "SoundMix.h"
#include "SoundTrackFiles.h"

int BgMusic::Start(std::string video, std::string music, int startMs, int endMs, bool loop, int voicePercent,
                   std::string dst, std::string mixedWav)
{
    if (IsRunning())
        return 1;
    video_ = std::move(video);
    other_ = std::move(music);
    dst_ = std::move(dst);
    mixedWav_ = std::move(mixedWav);
    startMs_ = startMs;
    endMs_ = endMs;
    loop_ = loop;
    // Values outside 0 to 100 are cut first, so the two shares add up to 100: 70 leaves 30 for the
    // music, 150 leaves 0.
    trackPercent_ = std::clamp(voicePercent, 0, 100);
    otherPercent_ = 100 - trackPercent_;
    return ProcessBase::Start();
}

void BgMusic::Plan()
{
    // The voice's end bounds the window; music played once is silence after
    // its end, which leaves the voice as it is.
    const std::int64_t start = soundplan::MusicByte(startMs_, kEditRate, 2);
    plan_ = soundplan::PlanMusic(soundplan::kToEnd, soundplan::kToEnd - start, start,
                                 soundplan::MusicByte(endMs_, kEditRate, 2), loop_);
}

bool BgMusic::Edit(std::int64_t pos, std::int16_t* samples, std::size_t count, SampleSource& other)
{
    const SampleSpan span = Overlap(pos, count, plan_.start, plan_.end);
    if (span.count == 0)
        return true;
    // Only the overlap is read, so the music begins with the window and not with the block.
    music_.resize(span.count);
    if (!other.Read(music_.data(), span.count))
        return false;
    std::int16_t* voice = samples + span.first;
    MixSamples16(voice, music_.data(), voice, span.count);
    return true;
}
