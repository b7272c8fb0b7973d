#pragma once
#include <memory>

#include "AudioPick.h"

// System sound and microphone mixed block by block with MixSamples16. Both
// children follow the same time line, so block k of one is mixed with block
// k of the other; a child that has nothing for a block long after its time
// counts as silence there until its late sound comes (SoundMixer).
class AudioPick_Mix : public AudioPick {
public:
    AudioPick_Mix();
    ~AudioPick_Mix() override;
    int Run() override;
    // Both sides' streams run.
    bool Heard() const override { return system_ && microphone_ && system_->Heard() && microphone_->Heard(); }

    // For tests: the two children are given instead of created.
    AudioPick_Mix(std::unique_ptr<AudioPick> system, std::unique_ptr<AudioPick> microphone);

private:
    std::unique_ptr<AudioPick> system_;
    std::unique_ptr<AudioPick> microphone_;
    bool given_ = false;
};
