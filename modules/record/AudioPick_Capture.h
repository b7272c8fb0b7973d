#pragma once
#include "AudioPick.h"
#include "sound/PulseCapture.h"

// A source that records one device of the sound server, asking it for the
// recording format directly (the server resamples and mixes down).
class AudioPick_Capture : public AudioPick {
public:
    explicit AudioPick_Capture(plat::PulseCapture::Device device) : device_(device) {}
    ~AudioPick_Capture() override { Stop(); }
    int Run() override;

private:
    plat::PulseCapture::Device device_;
};

// The default source of the sound server.
class AudioPick_Microphone : public AudioPick_Capture {
public:
    AudioPick_Microphone() : AudioPick_Capture(plat::PulseCapture::Device::Microphone) {}
};

// System sound: the monitor of the default sink, in the recording format.
class AudioPick_Speaker : public AudioPick_Capture {
public:
    AudioPick_Speaker() : AudioPick_Capture(plat::PulseCapture::Device::SystemSound) {}
};
using AudioPick_SpeakerStandard = AudioPick_Speaker;
