#pragma once
#include <cstdint>
#include <vector>

// The parts of a picture that changed, kept as square tiles: a tile is
// changed when any of its pixels is. Tiles are 16 pixels, so every part
// starts on an even pixel and, inside a picture of even size, has even
// sides (whole 2 x 2 blocks of the picture converter's colour planes).
class ChangeMask {
public:
    static constexpr int kTile = 16;
    struct Rect {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        bool operator==(const Rect&) const = default;
    };

    // A picture of this size where nothing changed.
    void Reset(int width, int height);
    void Clear();
    void SetAll();
    // Clipped to the picture.
    void Add(int x, int y, int w, int h);
    void Add(const ChangeMask& other); // of the same size

    bool Empty() const { return changed_ == 0; }
    bool All() const { return changed_ == tiles_.size(); }
    // The share of the picture's tiles that changed, 0 to 1.
    double Share() const { return tiles_.empty() ? 0.0 : double(changed_) / double(tiles_.size()); }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Rectangles that cover exactly the changed tiles (cut at the picture's
    // edges), without overlap: runs of tiles on each row of tiles, a run
    // joined with the one below when both span the same columns.
    std::vector<Rect> Rects() const;

private:
    int width_ = 0;
    int height_ = 0;
    int cols_ = 0;
    int rows_ = 0;
    std::size_t changed_ = 0;
    std::vector<std::uint8_t> tiles_;
};
