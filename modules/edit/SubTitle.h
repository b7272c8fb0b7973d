#pragma once
#include <string>
#include <vector>

#include "EditJob.h"
#include "tavEditApi.h"

// The subtitle job: each text drawn to a picture, centred at the bottom of
// the video (moved by its offsets) and shown only from its start to its end
// (both included), all in one run of the tool. Items that bring a picture
// keep their own position. The sound is copied.
class SubTitle : public EditJob {
public:
    using EditJob::EditJob;
    ~SubTitle() override { Stop(); }

    int Run() override;
    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, std::vector<SubtitleItem> items, std::string dst);

    // Top-left corner of a picture of pw x ph on a video of vw x vh.
    static void Place(SubtitleItem& item, int vw, int vh, int pw, int ph);
    // "[0:v][1:v]overlay=x=X:y=Y:enable='between(t,S,E)'[t1];..." ending in
    // [t<n>]; empty for no item.
    static std::string Graph(const std::vector<SubtitleItem>& items);
    // Every item has its picture in image.
    static std::vector<std::string> Args(const std::string& src, const std::vector<SubtitleItem>& items,
                                         const std::string& dst);

private:
    std::string src_;
    std::string dst_;
    std::vector<SubtitleItem> items_;
};
