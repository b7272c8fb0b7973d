#pragma once
#include <string>
#include <vector>

#include "EditJob.h"

// The volume job: a copy of a video whose sound is made louder or quieter
// by a percentage. One run of the tool copies the picture, passes the sound
// through the volume filter and encodes it as AAC; the tool's frame counter
// is the job's progress.
class AudioZoom : public EditJob {
public:
    using EditJob::EditJob;
    ~AudioZoom() override { Stop(); }

    int Run() override;
    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, int percent, std::string dst);

    static std::vector<std::string> Args(const std::string& src, int percent, const std::string& dst);

private:
    std::string src_;
    std::string dst_;
    int percent_ = 100;
};
