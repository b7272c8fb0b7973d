#pragma once
#include <string>
#include <vector>

#include "EditJob.h"
#include "tavEditApi.h"

// The subtitle job: each text drawn to a picture, centred at the bottom of
// the video (moved by its offsets) and shown only from its start to its end
// (both included), all in one run of the tool. Items that bring a picture
// keep their own position. The pictures reach the tool as one track of
// stills (SubtitleTrack.h, StillTrack.h) under one overlay. The sound is copied. A text is
// one line without control characters, cut to the length a subtitle may
// hold, and at most so many show at one time (SubtitleText.h).
class SubTitle : public EditJob {
public:
    using EditJob::EditJob;
    ~SubTitle() override { Stop(); }

    int Run() override;
    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, std::vector<SubtitleItem> items, std::string dst);

    // Top-left corner of a picture of pw x ph on a video of vw x vh.
    static void Place(SubtitleItem& item, int vw, int vh, int pw, int ph);
    // A text as the job draws it.
    static std::string ShownText(const std::string& text);
    // "[0:v][1:v]overlay=x=X:y=Y:eof_action=repeat[t]"; with oddSize the
    // result's last column or row is cropped (the encoder takes even sizes)
    // and it ends in [even].
    static std::string Graph(int x, int y, bool oddSize = false);
    // The video under the track of stills (StillTrack.h) at x, y; without a
    // track the video is encoded as it is.
    static std::vector<std::string> Args(const std::string& src, const std::string& trackFile, int x, int y,
                                         const std::string& dst, bool oddSize = false);

private:
    std::string src_;
    std::string dst_;
    std::vector<SubtitleItem> items_;
};
