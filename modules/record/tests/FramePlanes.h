#pragma once
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

// The planes of a 4:2:0 frame, row by row without the padding.
inline std::vector<std::uint8_t> FramePlanes(const AVFrame* f, int w, int h)
{
    std::vector<std::uint8_t> out;
    for (int plane = 0; plane < 3; ++plane) {
        const int pw = plane ? w / 2 : w, ph = plane ? h / 2 : h;
        for (int y = 0; y < ph; ++y)
            out.insert(out.end(), f->data[plane] + y * f->linesize[plane],
                       f->data[plane] + y * f->linesize[plane] + pw);
    }
    return out;
}
