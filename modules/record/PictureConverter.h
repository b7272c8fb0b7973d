#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ChangeMask.h"

extern "C" {
#include <libavutil/frame.h>
}

struct SwsContext;

struct AVFrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, AVFrameFree>;

// The recorder's picture converter: 32-bit BGRX pictures of the recording
// size (rows of width * 4 bytes) to YUV 4:2:0 frames for the encoder (rows
// aligned to 32 bytes), BT.601 limited range as the library converts. The
// size does not change, so only the colour is converted: luma per pixel and
// chroma from the average of each 2 x 2 block, in one pass that the compiler
// vectorises. Odd sizes go through the library (bicubic).
//
// Told which parts of a picture changed since the picture before it (every
// picture is given, in order), it converts only those parts into a frame it
// keeps and hands out a reference to that frame's memory (copied first when
// a frame handed out earlier still holds it), as long as that costs less
// than converting the picture whole: every row of a part has a set-up cost,
// so many small scattered parts stop paying well before the whole picture
// changed.
class PictureConverter {
public:
    PictureConverter(int width, int height);
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    bool Valid() const { return valid_; }
    // A frame of its own for each picture (reused once given back).
    // `changed` null: the whole picture changed.
    FramePtr Convert(const std::uint8_t* picture, const ChangeMask* changed = nullptr);
    // Only the changed parts, whatever they cost (what `Convert` does while
    // they pay).
    FramePtr ConvertParts(const std::uint8_t* picture, const ChangeMask& changed);
    // A frame no longer needed; kept for reuse when nothing else holds its
    // memory.
    void Recycle(FramePtr frame);

    // Rows of `srcStride` bytes; even width and height.
    static void ConvertPlanes(const std::uint8_t* src, int srcStride, int width, int height, std::uint8_t* y,
                              int yStride, std::uint8_t* u, int uStride, std::uint8_t* v, int vStride);

    // Whether converting these parts (after copying the kept frame, when
    // `copyFirst`) costs less than converting a picture of this size whole.
    static bool PartsPay(const std::vector<ChangeMask::Rect>& parts, int width, int height, bool copyFirst);
    // The set-up of one row of a part, in pixels converted; a frame copied,
    // in pictures converted whole (both measured by the converter's bench).
    static constexpr int kRowCost = 48;
    static constexpr double kCopyCost = 0.2;

private:
    FramePtr NewFrame();
    bool Fits(const ChangeMask& changed) const;
    FramePtr FromParts(const std::uint8_t* picture, const std::vector<ChangeMask::Rect>& parts);
    void ConvertWhole(const std::uint8_t* picture, AVFrame* f);

    int width_;
    int height_;
    bool valid_ = false;
    SwsContext* sws_ = nullptr;
    std::vector<FramePtr> spare_;
    // The previous picture converted, when it is kept up to date.
    FramePtr kept_;
    bool keptValid_ = false;
};
