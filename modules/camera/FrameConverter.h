#pragma once
#include <QImage>
#include <QSize>

struct AVFrame;
struct SwsContext;

// Turns decoded camera frames into pictures: scaled straight to the size
// they are shown at, then turned by quarter turns clockwise. The scaler is
// made anew whenever the frames change size or pixel format.
class FrameConverter {
public:
    FrameConverter() = default;
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // shown is the size after turning; an empty size gives the frame's own
    // size. A null picture when the frame cannot be converted.
    QImage Convert(const AVFrame* frame, QSize shown, int rotation, bool smooth = false);

private:
    SwsContext* sws_ = nullptr;
};

// The size of a w x h picture after rotation quarter turns.
inline QSize RotatedSize(int w, int h, int rotation)
{
    return (rotation & 1) ? QSize(h, w) : QSize(w, h);
}
