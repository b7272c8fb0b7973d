#pragma once
#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "BandPool.h"
#include "BoardRepaint.h"
#include "DrawContext.h"

class BoardCore;
class BoardPage;
class NodeBase;

// The board's two screen-sized pictures: `page` holds the background and
// the finished nodes of the current page, `frame` is the page with the node
// being drawn over it and is what the window shows.
//
// The page picture is a layer kept from one repaint to the next: it
// remembers what it was drawn from (the page, its background's look, and
// each node drawn with its look key and area), and a repaint draws again
// only where that differs from the page as it is now: a node added is drawn
// over it, a node hidden, shown or moved redraws its area, a new background
// redraws all. The layers of the pages shown last stay kept off screen, so
// going back to one of them draws nothing.
class BoardCanvas {
public:
    BoardCanvas();
    ~BoardCanvas();

    void Resize(QSize size);
    QSize Size() const { return page_.size(); }

    // Paints a change of the board; returns the frame area that changed.
    QRect Apply(BoardCore& core, const Repaint& r);
    // Brings the whole page picture up to date and composes the frame.
    void Erase(BoardCore& core) { Apply(core, Repaint::Of(Repaint::All)); }
    // Draws the whole page picture anew, as if nothing were kept, and
    // composes the frame.
    void Redraw(BoardCore& core);
    // Off-screen page layers kept besides the shown one.
    static constexpr int kKeptLayers = 2;
    int KeptLayers() const { return static_cast<int>(kept_.size()); }
    // Composes the current node over the page without rebuilding it; returns
    // the frame area that changed.
    QRect ComposeCurrent(NodeBase* cur);

    const QImage& Page() const { return page_; }
    const QImage& Frame() const { return frame_; }
    // What the page was last drawn with.
    const DrawContext& Context() const { return ctx_; }

private:
    // Which 32-pixel tiles of the picture are touched: rows of bits.
    class Tiles {
    public:
        static constexpr int kSize = 32;
        explicit Tiles(QSize picture = {});
        void Add(const QRect& r);
        void Add(const Tiles& o);
        bool Intersects(const Tiles& o) const;
        bool Empty() const;
        QRegion Region() const;

    private:
        int cols_ = 0, rows_ = 0, words_ = 0;
        std::vector<std::uint64_t> bits_;
    };
    // The tiles a node may paint, known for one look of it.
    struct Footprint {
        unsigned long long look = 0;
        Tiles tiles;
    };
    // The tiles of a node as it is now (kept while its look stays).
    const Tiles& FootprintOf(const NodeBase* n, unsigned long long look, const QRect& bounds);
    // Forgets the footprints of nodes no kept picture holds.
    void PruneFootprints();

    // One node as the page picture holds it.
    struct Drawn {
        const NodeBase* node;
        unsigned long long look; // 0: unknown, drawn again at every update
        QRect bounds;            // empty: anywhere
    };
    // What a page picture was drawn from.
    struct Layer {
        unsigned long long page = 0; // serial of the page; 0 none
        unsigned long long background = 0;
        std::vector<Drawn> drawn;
        bool valid = false;
    };
    struct Kept {
        Layer layer;
        QImage image;
    };

    // Makes `page` the page picture's page: keeps the one shown and takes
    // the page's kept layer back when there is one.
    void SwitchLayer(BoardCore& core, BoardPage* page);
    // Brings the page picture up to date; returns where it changed.
    QRegion UpdatePage(BoardCore& core, BoardPage* page, const QRegion& also);
    static unsigned long long BackgroundLook(const BoardPage* page);
    static std::vector<Drawn> DrawnNodes(const BoardPage* page);
    // Draws the background and the layer's nodes inside `clip`; with
    // `tiles`, only the nodes whose footprint meets them.
    void DrawPage(BoardCore& core, const QRegion& clip, const Tiles* tiles = nullptr);
    // Draws nodes in order inside `clip`.
    void DrawNodes(const std::vector<NodeBase*>& nodes, const QRegion& clip);
    // Draws nodes that allow it in horizontal bands on the worker threads.
    void DrawRun(const std::vector<NodeBase*>& run, const QRegion& clip);
    void RestoreFrame(const QRect& r);
    // Copies the page into the frame inside `area` and draws the current
    // node over it.
    void ComposeFrame(NodeBase* cur, const QRect& area);

    QImage page_;
    Layer layer_;            // what page_ holds
    std::vector<Kept> kept_; // newest first
    std::unordered_map<const NodeBase*, Footprint> footprints_;
    QImage frame_;
    DrawContext ctx_;
    std::unique_ptr<BandPool> pool_;
    QRect frameExtra_;             // where the frame differs from the page
    NodeBase* composed_ = nullptr; // the node drawn over the frame
};
