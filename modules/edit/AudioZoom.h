#pragma once
#include <string>

#include "EditJob.h"

// The volume job: a copy of a video whose sound is made louder or quieter
// by a percentage. Four tool runs on the job thread: the sound to a WAV
// file, the picture without sound, the sound through the volume filter,
// then picture and new sound together (AAC). A failed run ends the chain.
class AudioZoom : public EditJob {
public:
    using EditJob::EditJob;
    ~AudioZoom() override { Stop(); }

    int Run() override;
    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, int percent, std::string dst);

private:
    std::string src_;
    std::string dst_;
    int percent_ = 100;
};
