#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "AudioPick.h"
#include "ProcessPre.h"
#include "RecordClock.h"
#include "WakeSignal.h"

// Sound alone: the level meter and, while a file name is set, the sound kept
// in memory and written as a PCM WAV file (22050 Hz, 2 channels, 16 bit)
// when it stops. The recorder writes to the name it had when it started, or
// to the first name set while it runs; a name that a video recording takes
// later is never its target.
class AudioRecord : public ProcessPre {
public:
    ~AudioRecord() override;
    int Run() override;
    int Stop() override;
    int SetPause(bool pause) override;
    // The recording's time starts here, on the caller's thread: what the
    // caller starts next (the dub's range) and the sound share their zero,
    // however late this thread wakes.
    int Go() override;

    // How long a prepare waits for the device's first data: a device that
    // wakes from its idle state delivers nothing for a moment, and the time
    // must not start before its sound does.
    static constexpr int kFirstSoundWaitMs = 1500;

    // Called with each new output name; keeps sound from now on when the
    // recorder runs without a name.
    void NameSet(const std::string& name);
    // A video recording takes this name: the recorder lets go of it.
    void NameTaken(const std::string& name);

    std::string Target();

protected:
    // The source for the settings' sound type.
    virtual std::unique_ptr<AudioPick> MakeSource(int audioType);

private:
    RecordClock clock_;
    std::mutex nameMutex_;
    std::string name_;
    bool nameChanged_ = false;
    // A block, a new name, a pause, a resume or the stop.
    WakeSignal wake_;
};
