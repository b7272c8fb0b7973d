#pragma once
#include <string>

#include "SoundPlan.h"
#include "SoundTrackJob.h"

// The dub job: between startMs and endMs (INT_MAX: to the end) the soundtrack
// becomes the narration from its beginning, cut at endMs, then silence.
class Dub : public SoundTrackJob {
public:
    using SoundTrackJob::SoundTrackJob;
    ~Dub() override { Stop(); }

    // 1 when already running (nothing changes), else 0.
    int Start(std::string video, std::string dubWav, int startMs, int endMs, std::string dst, std::string mixedWav);

protected:
    void Plan() override;
    bool Edit(std::int64_t pos, std::int16_t* samples, std::size_t count, SampleSource& other) override;

private:
    int startMs_ = 0;
    int endMs_ = 0;
    soundplan::Dub plan_;
};
