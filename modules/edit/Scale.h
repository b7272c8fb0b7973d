#pragma once
#include <string>
#include <vector>

#include "EditJob.h"
#include "ToolPictures.h"

// The scale job: the picture fitted into a width and height, keeping its
// proportions on black, encoded again with libx264; the sound is copied. One
// run of the tool; a source without a picture size fails.
class Scale : public EditJob {
public:
    using EditJob::EditJob;
    ~Scale() override { Stop(); }

    int Run() override;
    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, int width, int height, std::string dst);

    static std::vector<std::string> Args(const std::string& src, const pictures::FitPad& fit, const std::string& dst);

private:
    std::string src_;
    std::string dst_;
    int width_ = 0;
    int height_ = 0;
};
