#pragma once
#include <QImage>

#include <memory>
#include <string>

#include "EditJob.h"

class VideoFrame;

// The cover job: a still picture with silence before the video (head)
// and/or after it (tail), each for a whole number of seconds, joined with
// the video into a new MP4 file. A picture is used only when given with a
// length above 0; one that does not load fails the job, nothing written.
class Cover : public EditJob {
public:
    using EditJob::EditJob;
    ~Cover() override { Stop(); }

    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, std::string headImage, int headSeconds, std::string tailImage, int tailSeconds,
              std::string dst);
    int Run() override;

    // The picture stretched over a whole frame of width x height (aspect not
    // kept), as 32-bit pixels; null when the file is not a picture.
    static QImage LoadCanvas(const std::string& image, int width, int height);
    // The canvas converted once to the encoders' pixel format (the
    // converter's output frame); null on failure.
    static std::unique_ptr<VideoFrame> MakeStill(const QImage& canvas);

private:
    bool Join();

    std::string src_;
    std::string headImage_;
    int headSeconds_ = 0;
    std::string tailImage_;
    int tailSeconds_ = 0;
    std::string dst_;
};
