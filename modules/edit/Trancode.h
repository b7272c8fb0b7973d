#pragma once
#include <string>
#include <vector>

#include "EditJob.h"
#include "tavEditApi.h"

// The transcode job: a video brought into the system's standard form in one
// run of the tool. The picture is fitted into the wanted size (0 keeps it),
// set to the wanted rate (0 keeps it) and encoded once as the engine's writer
// encodes (600000 bit/s); the sound becomes AAC at 64000 bit/s with the
// wanted rate and channels. Both streams end together: the shorter one is
// padded (last picture repeated, or silence); a source without sound gets a
// silent track.
class Trancode : public EditJob {
public:
    using EditJob::EditJob;
    ~Trancode() override { Stop(); }

    int Run() override;
    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, std::string dst, VideoInfo params);

    // What the arguments are made from: the source as probed.
    struct Source {
        double width = 0;
        double height = 0;
        double fps = 0;
        double videoMs = 0;
        double audioMs = 0; // 0: no sound
        bool hasAudio = false;
    };
    // Empty when the source has no picture or the wanted size cannot hold one.
    static std::vector<std::string> Args(const std::string& src, const Source& source, const VideoInfo& params,
                                         const std::string& dst);
    // Frames the output will have, for the progress.
    static int OutputFrames(const Source& source, const VideoInfo& params);

private:
    std::string src_;
    std::string dst_;
    VideoInfo params_;
};
