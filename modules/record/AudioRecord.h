#pragma once
#include <mutex>
#include <string>

#include "ProcessPre.h"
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

    // Called with each new output name; keeps sound from now on when the
    // recorder runs without a name.
    void NameSet(const std::string& name);
    // A video recording takes this name: the recorder lets go of it.
    void NameTaken(const std::string& name);

    std::string Target();

private:
    std::mutex nameMutex_;
    std::string name_;
    bool nameChanged_ = false;
    // A block, a new name, a pause, a resume or the stop.
    WakeSignal wake_;
};
