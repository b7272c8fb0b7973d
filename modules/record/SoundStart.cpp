/*
 * Builds the sound source for a sound type and starts it, handing over the clock and the wake
 * signal first so that both are in place when capture begins.
 */
#include "SoundStart.h"

#include "AudioPick_Capture.h"
#include "AudioPick_Mix.h"
#include "RecordLog.h"
#include "RecordStates.h"

std::unique_ptr<AudioPick> MakeSoundSource(int audioType)
{
    switch (audioType) {
    case tav_record::kSystemSound:
        return std::make_unique<AudioPick_SpeakerStandard>();
    case tav_record::kBothSounds:
        return std::make_unique<AudioPick_Mix>();
    default:
        return std::make_unique<AudioPick_Microphone>();
    }
}

bool StartSoundSource(AudioPick& source, const RecordClock* clock, WakeSignal* wake)
{
    source.SetClock(clock);
    source.SetWake(wake);
    // Zero alone counts as started.
    if (source.StartAndWait() == 0)
        return true;
    RecordLog("sound source did not start: " + source.Failure());
    return false;
}
