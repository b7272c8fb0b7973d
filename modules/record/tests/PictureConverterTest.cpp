#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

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
