/*
 * Checks how ChangeMask turns changed areas into rectangles of whole tiles, and how masks combine.
 * The first test runs a table of pictures, comparing the exact rectangle list and then counting
 * coverage pixel by pixel, which catches overlaps and gaps. The second follows two masks through
 * unions, filling and clearing. The expected numbers rest on tiles of 16 by 16 pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ChangeMask.h"

namespace {

// Every pixel of the picture: covered by how many of the rectangles.
std::vector<int> Coverage(const std::vector<ChangeMask::Rect>& rects, int w, int h)
{
    // One counter per pixel, row by row, with (x, y) at y * w + x; parts outside the picture are
    // skipped.
    std::vector<int> n(static_cast<std::size_t>(w) * h, 0);
    for (const auto& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h)
                    ++n[static_cast<std::size_t>(y) * w + x];
    return n;
}

struct MaskCase {
    const char* name;
    int width;
    int height;
    std::vector<ChangeMask::Rect> added;
    std::vector<ChangeMask::Rect> expected; // the rectangles it gives
};

} // namespace

// The rectangles cover every changed pixel once, whole tiles cut at the
// picture's edges, and nothing else.
TEST(ChangeMask, RectanglesCoverTheChangedTilesOnce)
{
    // In "cut at the edges", 30 lies in the tile starting at 16, and the picture ends at 40 by 36,
    // leaving 24 by 20. In "an L", the top row reaches 48 and the column below becomes a rectangle
    // of its own.
    const std::vector<MaskCase> cases = {
        {"nothing", 64, 48, {}, {}},
        {"one pixel", 64, 48, {{17, 3, 1, 1}}, {{16, 0, 16, 16}}},
        {"across tiles", 64, 48, {{15, 15, 2, 2}}, {{0, 0, 32, 32}}},
        {"cut at the edges", 40, 36, {{30, 30, 50, 50}}, {{16, 16, 24, 20}}},
        {"outside", 64, 48, {{-20, -20, 10, 10}, {64, 0, 5, 5}}, {}},
        {"partly outside", 64, 48, {{-5, -5, 10, 10}}, {{0, 0, 16, 16}}},
        {"a column joins rows", 64, 48, {{20, 2, 4, 40}}, {{16, 0, 16, 48}}},
        {"an L", 64, 48, {{0, 0, 40, 10}, {0, 10, 10, 30}}, {{0, 0, 48, 16}, {0, 16, 16, 32}}},
        {"two apart", 64, 48, {{0, 0, 1, 1}, {60, 40, 1, 1}}, {{0, 0, 16, 16}, {48, 32, 16, 16}}},
        {"all", 64, 48, {{0, 0, 64, 48}}, {{0, 0, 64, 48}}},
    };
    for (const auto& c : cases) {
        ChangeMask m;
        m.Reset(c.width, c.height);
        for (const auto& r : c.added)
            m.Add(r.x, r.y, r.w, r.h);
        const auto rects = m.Rects();
        // Vectors are compared in order, so the sequence of the rectangles counts too.
        EXPECT_EQ(rects, c.expected) << c.name;
        const std::vector<int> n = Coverage(rects, c.width, c.height);
        const std::vector<int> want = Coverage(c.expected, c.width, c.height);
        EXPECT_EQ(n, want) << c.name;
        for (int v : n)
            ASSERT_LE(v, 1) << c.name; // no pixel twice
        // Clamping to the picture leaves an empty loop for a rectangle wholly outside, such as one
        // starting at x = 64 in a width of 64.
        for (const auto& r : c.added)  // every changed pixel covered
            for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, c.height); ++y)
                for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, c.width); ++x)
                    ASSERT_EQ(n[static_cast<std::size_t>(y) * c.width + x], 1) << c.name << " at " << x << "," << y;
        EXPECT_EQ(m.Empty(), rects.empty()) << c.name;
    }
}

TEST(ChangeMask, UnionShareAndClear)
{
    ChangeMask a, b;
    a.Reset(64, 64); // 16 tiles
    b.Reset(64, 64);
    a.Add(0, 0, 16, 16);
    b.Add(0, 0, 32, 16);
    EXPECT_DOUBLE_EQ(a.Share(), 1.0 / 16);
    // b holds two tiles and a already has one of them, so the union is 2 of 16, not 3.
    a.Add(b);
    EXPECT_DOUBLE_EQ(a.Share(), 2.0 / 16);
    EXPECT_FALSE(a.All());
    b.SetAll();
    a.Add(b);
    EXPECT_TRUE(a.All());
    EXPECT_EQ(a.Rects(), (std::vector<ChangeMask::Rect>{{0, 0, 64, 64}}));
    a.Clear();
    EXPECT_TRUE(a.Empty());
    EXPECT_TRUE(a.Rects().empty());
    ChangeMask other; // of another size: not joined
    other.Reset(32, 32);
    other.SetAll();
    // Although every tile of the 32 by 32 mask is set, the cleared one must stay empty.
    a.Add(other);
    EXPECT_TRUE(a.Empty());
}
