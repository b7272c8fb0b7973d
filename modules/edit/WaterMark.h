#pragma once
#include <string>
#include <vector>

#include "EditJob.h"
#include "tavEditApi.h"

// The watermark job: marks (picture files, or texts drawn to pictures first)
// laid over the whole video at their positions and sizes (0 keeps the
// picture's own), in list order, with one run of the tool. The sound is
// copied. Pictures the job draws are removed when it ends; the caller's
// pictures are never touched.
class WaterMark : public EditJob {
public:
    using EditJob::EditJob;
    ~WaterMark() override { Stop(); }

    int Run() override;
    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, std::vector<WaterMarkItem> marks, std::string dst);

    // dst names an MP4 file (any case): progress and the standard encoder.
    static bool IsMp4(const std::string& dst);
    // The graph for any number of marks, picture inputs 1..n: "[1:v]scale=
    // w=W:h=H[s1];[0:v][s1]overlay=X:Y[v1];..." ending in [v<n>] ([0:v] alone
    // for none: then the result is "").
    static std::string Graph(const std::vector<WaterMarkItem>& marks);
    // Every mark has its picture in image. A source of odd width or height
    // loses its last column or row: the encoder takes even sizes.
    static std::vector<std::string> Args(const std::string& src, const std::vector<WaterMarkItem>& marks,
                                         const std::string& dst, bool oddSize = false);

private:
    std::string src_;
    std::string dst_;
    std::vector<WaterMarkItem> marks_;
};
