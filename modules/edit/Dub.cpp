/*
 * Overwrites one window of a soundtrack with narration and then silence. Start stores the request
 * and launches the worker; Plan turns the millisecond bounds into positions in the track, and Edit
 * applies the plan to each block it is given, leaving samples outside both spans untouched.
 */
#include "Dub.h"

#include <algorithm>

#include "SoundTrackFiles.h"

int Dub::Start(std::string video, std::string dubWav, int startMs, int endMs, std::string dst, std::string mixedWav)
{
    // Refused before the fields change, because a running worker still uses them.
    if (IsRunning())
        return 1;
    video_ = std::move(video);
    other_ = std::move(dubWav);
    dst_ = std::move(dst);
    mixedWav_ = std::move(mixedWav);
    startMs_ = startMs;
    endMs_ = endMs;
    return ProcessBase::Start();
}

void Dub::Plan()
{
    // The track's end and the narration's (silence after it) bound the window.
    const std::int64_t start = soundplan::DubByte(startMs_, kEditRate, 2);
    plan_ = soundplan::PlanDub(soundplan::kToEnd, soundplan::kToEnd - start, start,
                               soundplan::DubByte(endMs_, kEditRate, 2));
}

bool Dub::Edit(std::int64_t pos, std::int16_t* samples, std::size_t count, SampleSource& other)
{
    const SampleSpan voice = Overlap(pos, count, plan_.start, plan_.voiceEnd);
    if (voice.count && !other.Read(samples + voice.first, voice.count))
        return false;
    const SampleSpan silence = Overlap(pos, count, plan_.voiceEnd, plan_.silenceEnd);
    std::fill_n(samples + silence.first, silence.count, std::int16_t(0));
    return true;
}
