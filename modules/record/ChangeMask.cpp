/*
 * Tracks which 16-pixel tiles of a picture changed and turns them into rectangles. Reset sizes the
 * grid and has to come first; the Add calls then mark tiles, and Rects reads them without altering
 * the mask. changed_ always equals the number of marked tiles, which lets Empty, All and Share
 * answer without a scan.
 */
#include "ChangeMask.h"

#include <algorithm>

void ChangeMask::Reset(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rounded up, so a partial tile at the edge counts: 1920 x 1080 gives 120 columns and 68 rows,
    // the last row 8 pixels high.
    cols_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    tiles_.assign(static_cast<std::size_t>(cols_) * rows_, 0);
    changed_ = 0;
}

void ChangeMask::Clear()
{
    std::fill(tiles_.begin(), tiles_.end(), 0);
    changed_ = 0;
}

void ChangeMask::SetAll()
{
    std::fill(tiles_.begin(), tiles_.end(), 1);
    changed_ = tiles_.size();
}

void ChangeMask::Add(int x, int y, int w, int h)
{
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    if (x0 >= x1 || y0 >= y1)
        return;
    // x1 and y1 lie just outside the part, hence the - 1: pixels 16 to 31 (x1 = 32) mark column 1
    // only.
    for (int row = y0 / kTile; row <= (y1 - 1) / kTile; ++row) {
        std::uint8_t* t = tiles_.data() + static_cast<std::size_t>(row) * cols_;
        for (int col = x0 / kTile; col <= (x1 - 1) / kTile; ++col)
            if (!t[col]) {
                // Counted only when the tile flips, so overlapping parts do not inflate changed_.
                t[col] = 1;
                ++changed_;
            }
    }
}

void ChangeMask::Add(const ChangeMask& other)
{
    // A mask with another number of tiles is ignored, and a full one has nothing to gain.
    if (other.tiles_.size() != tiles_.size() || All())
        return;
    if (other.All()) {
        SetAll();
        return;
    }
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (other.tiles_[i] && !tiles_[i]) {
            tiles_[i] = 1;
            ++changed_;
        }
}

std::vector<ChangeMask::Rect> ChangeMask::Rects() const
{
    std::vector<Rect> out;
    if (Empty())
        return out;
    // Runs of the row of tiles above that may still grow downwards.
    std::vector<std::size_t> open, next;
    for (int row = 0; row < rows_; ++row) {
        next.clear();
        const std::uint8_t* t = tiles_.data() + static_cast<std::size_t>(row) * cols_;
        const int y = row * kTile, h = std::min(kTile, height_ - y);
        for (int col = 0; col < cols_;) {
            if (!t[col]) {
                ++col;
                continue;
            }
            int end = col;
            while (end < cols_ && t[end])
                ++end;
            const int x = col * kTile, w = std::min(end * kTile, width_) - x;
            // A run extends a rectangle only if it has the same left edge and width and starts
            // where that one ends. Columns 2 and 3 marked in rows 0 and 1 give {32, 0, 32, 16}
            // first, then height 32.
            auto above = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return out[i].x == x && out[i].w == w && out[i].y + out[i].h == y;
            });
            if (above != open.end()) {
                out[*above].h += h;
                next.push_back(*above);
            } else {
                out.push_back(Rect{x, y, w, h});
                next.push_back(out.size() - 1);
            }
            col = end;
        }
        // Rectangles not extended on this row drop out here and stay as they are.
        open.swap(next);
    }
    return out;
}
