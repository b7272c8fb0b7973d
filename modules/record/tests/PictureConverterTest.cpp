#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "ChangeMask.h"
#include "FramePlanes.h"
#include "PictureConverter.h"

// The recorder's converter against the library's bicubic conversion: the
// same colours where the picture is flat, luma everywhere.
TEST(PictureConverter, MatchesTheLibraryOnFlatAreasAndLuma)
{
    const int w = 128, h = 64;
    std::vector<std::uint8_t> pic(w * h * 4);
    std::srand(7);
    // 16 x 16 blocks of random colours.
    for (int by = 0; by < h; by += 16)
        for (int bx = 0; bx < w; bx += 16) {
            const int r = std::rand() % 256, g = std::rand() % 256, b = std::rand() % 256;
            for (int y = by; y < by + 16; ++y)
                for (int x = bx; x < bx + 16; ++x) {
                    std::uint8_t* p = &pic[(y * w + x) * 4];
                    p[0] = b, p[1] = g, p[2] = r, p[3] = 0;
                }
        }
    PictureConverter conv(w, h);
    ASSERT_TRUE(conv.Valid());
    FramePtr ours = conv.Convert(pic.data());
    ASSERT_TRUE(ours);

    FramePtr ref(av_frame_alloc());
    ref->format = AV_PIX_FMT_YUV420P;
    ref->width = w;
    ref->height = h;
    ASSERT_GE(av_frame_get_buffer(ref.get(), 32), 0);
    SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_BGR0, w, h, AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND,
                                     nullptr, nullptr, nullptr);
    const std::uint8_t* in[4] = {pic.data(), nullptr, nullptr, nullptr};
    const int stride[4] = {w * 4, 0, 0, 0};
    sws_scale(sws, in, stride, 0, h, ref->data, ref->linesize);
    sws_freeContext(sws);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_NEAR(ours->data[0][y * ours->linesize[0] + x], ref->data[0][y * ref->linesize[0] + x], 1)
                << x << "," << y;
    // Chroma inside each block, away from its edges.
    for (int by = 0; by < h / 2; by += 8)
        for (int bx = 0; bx < w / 2; bx += 8)
            for (int plane = 1; plane <= 2; ++plane) {
                const int x = bx + 4, y = by + 4;
                EXPECT_NEAR(ours->data[plane][y * ours->linesize[plane] + x],
                            ref->data[plane][y * ref->linesize[plane] + x], 1)
                    << "plane " << plane << " at " << x << "," << y;
            }

    // Given back, the frame is used again.
    AVFrame* first = ours.get();
    conv.Recycle(std::move(ours));
    EXPECT_EQ(conv.Convert(pic.data()).get(), first);
}

namespace {

void Paint(std::vector<std::uint8_t>& pic, int w, int x0, int y0, int rw, int rh, unsigned seed)
{
    std::srand(seed);
    for (int y = y0; y < y0 + rh; ++y)
        for (int x = x0; x < x0 + rw; ++x)
            for (int c = 0; c < 3; ++c)
                pic[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>(std::rand());
}

// Every other tile of a picture, as single-tile parts cut at its edges.
std::vector<ChangeMask::Rect> Checkerboard(int w, int h)
{
    std::vector<ChangeMask::Rect> out;
    for (int y = 0; y < h; y += ChangeMask::kTile)
        for (int x = (y / ChangeMask::kTile % 2) * ChangeMask::kTile; x < w; x += 2 * ChangeMask::kTile)
            out.push_back({x, y, std::min(ChangeMask::kTile, w - x), std::min(ChangeMask::kTile, h - y)});
    return out;
}

} // namespace

// A picture converted from its changed parts onto the picture before it is
// the same frame as the picture converted whole, through a sequence that
// goes from whole pictures to parts and back; a frame still held (waiting
// for the encoder) keeps its own picture while later ones are made.
TEST(PictureConverter, ChangedPartsGiveTheSameFrameAsTheWholePicture)
{
    const int w = 200, h = 120; // tiles cut at the right and lower edges
    struct Step {
        const char* name;
        std::vector<ChangeMask::Rect> changed; // painted anew, and told
        bool whole;                            // told that everything changed
    };
    const std::vector<Step> steps = {
        {"first picture", {{0, 0, w, h}}, true},
        {"parts after a whole picture", {{10, 10, 30, 20}}, false},
        {"nothing changed", {}, false},
        {"odd places across tiles", {{15, 17, 3, 5}, {150, 90, 50, 30}}, false},
        {"the edge tiles", {{192, 112, 8, 8}, {0, 112, 4, 8}}, false},
        {"most of the picture", {{0, 0, w, 110}}, false},
        {"parts after that", {{60, 40, 20, 20}}, false},
        {"whole again", {{0, 0, w, h}}, true},
        {"parts once more", {{100, 0, 1, h}}, false},
        {"nearly every row, a frame held: converted whole", {{0, 0, w, h - 6}}, false},
        {"parts after the whole", {{30, 100, 40, 20}}, false},
        {"every other tile", Checkerboard(w, h), false},
    };
    std::vector<std::uint8_t> pic(static_cast<std::size_t>(w) * h * 4, 0);
    PictureConverter parts(w, h), whole(w, h);
    unsigned seed = 1;
    std::vector<std::pair<FramePtr, std::vector<std::uint8_t>>> held; // every other frame
    bool hold = false;
    for (const auto& s : steps) {
        ChangeMask m;
        m.Reset(w, h);
        for (const auto& r : s.changed) {
            Paint(pic, w, r.x, r.y, r.w, r.h, seed++);
            m.Add(r.x, r.y, r.w, r.h);
        }
        FramePtr a = parts.Convert(pic.data(), s.whole ? nullptr : &m);
        FramePtr b = whole.Convert(pic.data());
        ASSERT_TRUE(a && b) << s.name;
        EXPECT_EQ(FramePlanes(a.get(), w, h), FramePlanes(b.get(), w, h)) << s.name;
        if ((hold = !hold))
            held.emplace_back(std::move(a), FramePlanes(b.get(), w, h));
        parts.Recycle(std::move(a));
        whole.Recycle(std::move(b));
    }
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(FramePlanes(held[i].first.get(), w, h), held[i].second) << "held frame " << i;
}

// Parts pay while their rows cost less than the whole picture's: a window or
// half the screen in one piece does, the same share scattered in single
// tiles does not, and a copy of the kept frame tips a band of nearly every
// row over.
TEST(PictureConverter, PartsPayUntilTheirRowsCostMoreThanTheWhole)
{
    const int w = 1920, h = 1080;
    struct Case {
        const char* name;
        std::vector<ChangeMask::Rect> parts;
        bool copyFirst;
        bool pay;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, true, true},
        {"a window", {{320, 180, 640, 360}}, true, true},
        {"the left half", {{0, 0, w / 2, h}}, true, true},
        {"every other tile, a frame held", Checkerboard(w, h), true, false},
        {"19 rows in 20, a frame held", {{0, 0, w, h * 19 / 20}}, true, false},
        {"19 rows in 20, nothing held", {{0, 0, w, h * 19 / 20}}, false, true},
        {"all of it", {{0, 0, w, h}}, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureConverter::PartsPay(c.parts, w, h, c.copyFirst), c.pay) << c.name;
}
