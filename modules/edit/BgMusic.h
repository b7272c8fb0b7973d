#pragma once
#include <string>
#include <vector>

#include "SoundPlan.h"
#include "SoundTrackJob.h"

// The background-music job: music under the soundtrack from startMs, once
// for its length or repeated up to endMs (INT_MAX: to the end); the voice at
// voicePercent, the music at 100 - voicePercent, mixed with MixSamples16.
class BgMusic : public SoundTrackJob {
public:
    using SoundTrackJob::SoundTrackJob;
    ~BgMusic() override { Stop(); }

    // 1 when already running (nothing changes), else 0.
    int Start(std::string video, std::string music, int startMs, int endMs, bool loop, int voicePercent,
              std::string dst, std::string mixedWav);

protected:
    void Plan() override;
    bool LoopOther() const override { return loop_; }
    bool Edit(std::int64_t pos, std::int16_t* samples, std::size_t count, SampleSource& other) override;

private:
    int startMs_ = 0;
    int endMs_ = 0;
    bool loop_ = false;
    soundplan::Mix plan_;
    std::vector<std::int16_t> music_;
};
