#pragma once
#include <memory>

#include "AudioPick.h"

class RecordClock;
class WakeSignal;

// What the user is told when a recording's sound device cannot start.
inline constexpr const char* kSoundStartFailedText = "无法启动录音设备\n请检查声音设备后重试！";

// The sound source of a sound type: 1 the system sound, 2 both mixed, any
// other the microphone.
std::unique_ptr<AudioPick> MakeSoundSource(int audioType);

// Prepares a source on the recording's time line, waking `wake` with each
// block; false, with the cause logged, when it does not start.
bool StartSoundSource(AudioPick& source, const RecordClock* clock, WakeSignal* wake);
