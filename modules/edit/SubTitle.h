#pragma once
#include <string>
#include <vector>

#include "EditJob.h"
#include "tavEditApi.h"

// The subtitle job: each text drawn to a picture, centred at the bottom of
// the video (moved by its offsets) and shown only from its start to its end
// (both included), all in one run of the tool. Items that bring a picture
// keep their own position. The pictures reach the tool on a few still
// sheets (SubtitleSheet.h). The sound is copied.
class SubTitle : public EditJob {
public:
    using EditJob::EditJob;
    ~SubTitle() override { Stop(); }

    int Run() override;
    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, std::vector<SubtitleItem> items, std::string dst);

    // Top-left corner of a picture of pw x ph on a video of vw x vh.
    static void Place(SubtitleItem& item, int vw, int vh, int pw, int ph);
    // A sheet as the tool gets it: its picture file and where it goes.
    struct SheetInput {
        std::string path;
        std::string x; // expression of t
        int y = 0;
    };
    // "[0:v][1:v]overlay=x='X':y=Y[t1];[t1][2:v]..." ending in [t<n>];
    // empty for no sheet. With oddSize the result's last column or row is
    // cropped (the encoder takes even sizes) and it ends in [even].
    static std::string Graph(const std::vector<SheetInput>& sheets, bool oddSize = false);
    // The tool reads the graph (Graph(sheets, oddSize)) from graphFile.
    static std::vector<std::string> Args(const std::string& src, const std::vector<SheetInput>& sheets,
                                         const std::string& graphFile, const std::string& dst, bool oddSize = false);

private:
    std::string src_;
    std::string dst_;
    std::vector<SubtitleItem> items_;
};
