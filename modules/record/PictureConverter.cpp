/*
 * Converts BGRX pictures to YUV 4:2:0 frames, either whole into a fresh frame or by redoing only
 * the changed parts of a kept one. Convert chooses between the two by cost, ConvertParts takes the
 * parts whenever the mask fits, and both end in ConvertPlanes or, for odd sizes, in the library.
 * keptValid_ says whether kept_ shows the picture before this one; it is what makes a partial
 * update correct, so pictures must come in order. Nothing here locks: calls on one converter must
 * not overlap.
 */
#include "PictureConverter.h"

#include "ChangeMask.h"

extern "C" {
#include <libswscale/swscale.h>
}

PictureConverter::PictureConverter(int width, int height) : width_(width), height_(height)
{
    // valid_ stays false, and both convert calls then return null.
    if (width <= 0 || height <= 0)
        return;
    // ConvertPlanes works on whole 2 x 2 blocks, which an odd side cannot fill.
    if (width % 2 || height % 2) {
        sws_ = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                              nullptr, nullptr);
        valid_ = sws_ != nullptr;
        return;
    }
    valid_ = true;
}

PictureConverter::~PictureConverter()
{
    // The library accepts null here, the case for even sizes.
    sws_freeContext(sws_);
}

// Built twice, the processor choosing at load time: the AVX2 build converts a
// picture in about 3/5 of the time. ThreadSanitizer instruments the chooser,
// which the loader runs before the sanitizer's runtime is up: its builds keep
// the base build only.
#if defined(__SANITIZE_THREAD__)
#define TAV_CONVERT_CLONES
#else
#define TAV_CONVERT_CLONES __attribute__((target_clones("avx2", "default")))
#endif
TAV_CONVERT_CLONES void PictureConverter::ConvertPlanes(const std::uint8_t* src, int srcStride, int width, int height,
                                                        std::uint8_t* y, int yStride, std::uint8_t* u, int uStride,
                                                        std::uint8_t* v, int vStride)
{
    // Two rows at a time, since they share one row of chroma; a last odd row would be left out.
    for (int row = 0; row + 1 < height; row += 2) {
        const auto* s0 = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(row) * srcStride);
        const auto* s1 = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(row + 1) * srcStride);
        std::uint8_t* y0 = y + static_cast<std::size_t>(row) * yStride;
        std::uint8_t* y1 = y0 + yStride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = s0[x], q = s1[x];
            // Read as a little-endian word, a pixel has blue in the low byte and red in bits 16 to
            // 23. The + 128 rounds. White gives (220 * 255 + 128) >> 8 = 219, plus 16 = 235; black
            // gives 16.
            y0[x] = static_cast<std::uint8_t>(
                ((66 * ((p >> 16) & 255) + 129 * ((p >> 8) & 255) + 25 * (p & 255) + 128) >> 8) + 16);
            y1[x] = static_cast<std::uint8_t>(
                ((66 * ((q >> 16) & 255) + 129 * ((q >> 8) & 255) + 25 * (q & 255) + 128) >> 8) + 16);
        }
        std::uint8_t* ur = u + static_cast<std::size_t>(row / 2) * uStride;
        std::uint8_t* vr = v + static_cast<std::size_t>(row / 2) * vStride;
        for (int x = 0; x < width / 2; ++x) {
            const std::uint32_t a = s0[2 * x], b = s0[2 * x + 1], c = s1[2 * x], d = s1[2 * x + 1];
            // The + 2 rounds the average of four to the nearest value.
            const int r = static_cast<int>(
                (((a >> 16) & 255) + ((b >> 16) & 255) + ((c >> 16) & 255) + ((d >> 16) & 255) + 2) >> 2);
            const int g =
                static_cast<int>((((a >> 8) & 255) + ((b >> 8) & 255) + ((c >> 8) & 255) + ((d >> 8) & 255) + 2) >> 2);
            const int bl = static_cast<int>(((a & 255) + (b & 255) + (c & 255) + (d & 255) + 2) >> 2);
            // Chroma coefficients in 16 bits: a closer match than 8 bits.
            ur[x] = static_cast<std::uint8_t>(((-9714 * r - 19070 * g + 28784 * bl + 32768) >> 16) + 128);
            // The three factors of each formula add up to 0, so any grey gives 128. Pure red gives
            // (28784 * 255 + 32768) >> 16 = 112, hence 240 here.
            vr[x] = static_cast<std::uint8_t>(((28784 * r - 24103 * g - 4681 * bl + 32768) >> 16) + 128);
        }
    }
}

FramePtr PictureConverter::NewFrame()
{
    FramePtr f;
    // A reused frame still holds an old picture, so the caller must overwrite all of it or copy
    // over it.
    if (!spare_.empty()) {
        f = std::move(spare_.back());
        spare_.pop_back();
        return f;
    }
    f.reset(av_frame_alloc());
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width_;
    f->height = height_;
    if (av_frame_get_buffer(f.get(), 32) < 0)
        return nullptr;
    return f;
}

void PictureConverter::ConvertWhole(const std::uint8_t* picture, AVFrame* f)
{
    if (sws_) {
        const std::uint8_t* in[4] = {picture, nullptr, nullptr, nullptr};
        const int inStride[4] = {width_ * 4, 0, 0, 0};
        sws_scale(sws_, in, inStride, 0, height_, f->data, f->linesize);
        return;
    }
    ConvertPlanes(picture, width_ * 4, width_, height_, f->data[0], f->linesize[0], f->data[1], f->linesize[1],
                  f->data[2], f->linesize[2]);
}

bool PictureConverter::PartsPay(const std::vector<ChangeMask::Rect>& parts, int width, int height, bool copyFirst)
{
    // For 1920 x 1080 the whole picture costs 1080 * 1968 = 2125440 and a lone tile 16 * 64 =
    // 1024. Scattered tiles therefore pay up to 2075 of 8160, or up to 1660 when the copy adds
    // 425088.
    double cost = copyFirst ? kCopyCost * height * (width + kRowCost) : 0.0;
    for (const ChangeMask::Rect& r : parts)
        cost += static_cast<double>(r.h) * (r.w + kRowCost);
    return cost < static_cast<double>(height) * (width + kRowCost);
}

bool PictureConverter::Fits(const ChangeMask& changed) const
{
    // With a library context there is no partial path, whatever the mask says.
    return !sws_ && changed.Width() == width_ && changed.Height() == height_;
}

FramePtr PictureConverter::Convert(const std::uint8_t* picture, const ChangeMask* changed)
{
    if (!valid_ || !picture)
        return nullptr;
    if (changed && Fits(*changed) && !changed->All()) {
        std::vector<ChangeMask::Rect> parts = changed->Rects();
        // Without a kept frame this picture is converted whole either way;
        // into the kept frame when later parts like these would pay.
        const bool copyFirst = keptValid_ && kept_ && !parts.empty() && !av_frame_is_writable(kept_.get());
        // An empty list costs less than the whole, so an unchanged picture also goes this way and
        // gets another reference to the kept frame.
        if (PartsPay(parts, width_, height_, copyFirst))
            return FromParts(picture, parts);
    }
    // Converted straight into the frame handed out: the kept frame is made
    // again when the parts come back.
    keptValid_ = false;
    FramePtr f = NewFrame();
    if (f)
        ConvertWhole(picture, f.get());
    return f;
}

FramePtr PictureConverter::ConvertParts(const std::uint8_t* picture, const ChangeMask& changed)
{
    if (!valid_ || !picture)
        return nullptr;
    // Parts of a mask of another size would point at the wrong pixels, so the whole picture is
    // converted.
    if (!Fits(changed))
        return Convert(picture, nullptr);
    return FromParts(picture, changed.Rects());
}

FramePtr PictureConverter::FromParts(const std::uint8_t* picture, const std::vector<ChangeMask::Rect>& parts)
{
    if (!kept_) {
        kept_ = NewFrame();
        if (!kept_)
            return nullptr;
    }
    // Not writable means someone else still holds the memory. With a valid frame and no parts
    // nothing is written, so sharing it further is fine.
    if ((!keptValid_ || !parts.empty()) && !av_frame_is_writable(kept_.get())) {
        // A frame handed out still shows the picture before: go on in a copy.
        FramePtr k = NewFrame();
        // The old content is copied only if it is valid; otherwise the whole conversion below
        // overwrites the new frame.
        if (!k || (keptValid_ && av_frame_copy(k.get(), kept_.get()) < 0))
            return nullptr;
        kept_ = std::move(k);
    }
    if (!keptValid_) {
        ConvertWhole(picture, kept_.get());
        keptValid_ = true;
    } else {
        AVFrame* k = kept_.get();
        const int stride = width_ * 4;
        // Positions are multiples of 16 and sizes are even here, so halving them for chroma is
        // exact: a part at (32, 16) starts at column 16, row 8 of the U and V planes.
        for (const ChangeMask::Rect& r : parts)
            ConvertPlanes(picture + static_cast<std::size_t>(r.y) * stride + r.x * 4, stride, r.w, r.h,
                          k->data[0] + static_cast<std::size_t>(r.y) * k->linesize[0] + r.x, k->linesize[0],
                          k->data[1] + static_cast<std::size_t>(r.y / 2) * k->linesize[1] + r.x / 2, k->linesize[1],
                          k->data[2] + static_cast<std::size_t>(r.y / 2) * k->linesize[2] + r.x / 2, k->linesize[2]);
    }
    // The frame handed out shares the kept frame's memory until either changes.
    FramePtr f(av_frame_alloc());
    if (!f || av_frame_ref(f.get(), kept_.get()) < 0)
        return nullptr;
    return f;
}

void PictureConverter::Recycle(FramePtr frame)
{
    // Writable means this is the sole holder. A frame that shares the kept memory fails the test
    // and is freed on return, which drops its hold on that memory; so is a frame beyond the fourth
    // spare. Size and format are not checked: give back only frames this converter made.
    if (frame && av_frame_is_writable(frame.get()) && spare_.size() < 4)
        spare_.push_back(std::move(frame));
}
