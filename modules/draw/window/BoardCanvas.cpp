/*
 * Repaints by comparing the nodes a page shows now with the list its picture was last drawn from,
 * and redraws only the 32-pixel tiles where they differ. Apply makes the page's layer current,
 * sets the draw context, updates the page picture and then lays the node in progress over the
 * frame. A change to that node alone leaves the page picture as it is and repaints just the frame.
 * Look keys decide what counts as unchanged, with 0 for unknown. Resize must come first, since
 * Apply does nothing without a picture.
 */
#include "BoardCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "BoardCore.h"
#include "NodeBase_Pen.h"
#include "NodeType.h"
#include "Node_Background.h"

// Sizes round up so that a partial tile at the edge counts: 1920 by 1080 gives 60 columns, 34 rows
// and one 64-bit word per row.
BoardCanvas::Tiles::Tiles(QSize picture)
    : cols_((picture.width() + kSize - 1) / kSize), rows_((picture.height() + kSize - 1) / kSize),
      words_((cols_ + 63) / 64), bits_(static_cast<size_t>(rows_) * static_cast<size_t>(words_), 0)
{
}

void BoardCanvas::Tiles::Add(const QRect& r)
{
    if (r.isEmpty() || cols_ == 0)
        return;
    const int c0 = std::max(r.left(), 0) / kSize, c1 = std::min(r.right() / kSize, cols_ - 1);
    const int r0 = std::max(r.top(), 0) / kSize, r1 = std::min(r.bottom() / kSize, rows_ - 1);
    // Division rounds toward zero, so a right edge of -5 would land in column 0. The sign tests
    // keep out rectangles that lie wholly left of or above the picture.
    if (r.right() < 0 || r.bottom() < 0 || c0 > c1 || r0 > r1)
        return;
    for (int row = r0; row <= r1; ++row) {
        std::uint64_t* line = &bits_[static_cast<size_t>(row) * words_];
        for (int c = c0; c <= c1; ++c)
            line[c / 64] |= std::uint64_t{1} << (c % 64);
    }
}

void BoardCanvas::Tiles::Add(const Tiles& o)
{
    if (o.bits_.size() != bits_.size())
        return;
    for (size_t i = 0; i < bits_.size(); ++i)
        bits_[i] |= o.bits_[i];
}

bool BoardCanvas::Tiles::Intersects(const Tiles& o) const
{
    // Tile sets of different sizes can't be compared, so the answer is the one that makes the
    // caller draw the node rather than skip it.
    if (o.bits_.size() != bits_.size())
        return true;
    for (size_t i = 0; i < bits_.size(); ++i)
        if (bits_[i] & o.bits_[i])
            return true;
    return false;
}

bool BoardCanvas::Tiles::Empty() const
{
    return std::all_of(bits_.begin(), bits_.end(), [](std::uint64_t w) { return w == 0; });
}

QRegion BoardCanvas::Tiles::Region() const
{
    // Runs of tiles along each row, in the order QRegion::setRects wants.
    std::vector<QRect> rects;
    for (int row = 0; row < rows_; ++row) {
        const std::uint64_t* line = &bits_[static_cast<size_t>(row) * words_];
        auto set = [&](int c) { return (line[c / 64] >> (c % 64)) & 1; };
        for (int c = 0; c < cols_;) {
            if (!set(c)) {
                ++c;
                continue;
            }
            int end = c;
            while (end < cols_ && set(end))
                ++end;
            rects.emplace_back(c * kSize, row * kSize, (end - c) * kSize, kSize);
            c = end;
        }
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

const BoardCanvas::Tiles& BoardCanvas::FootprintOf(const NodeBase* n, unsigned long long look, const QRect& bounds)
{
    Footprint& f = footprints_[n];
    // A new entry starts with look 0, which is why 0 can't count as a match: the tiles of an
    // unknown look are worked out again at each call.
    if (f.look == look && look != 0)
        return f.tiles;
    f.look = look;
    f.tiles = Tiles(page_.size());
    const auto* pen = dynamic_cast<const NodeBase_Pen*>(n);
    if (!pen || pen->points.empty() || bounds.isEmpty()) {
        f.tiles.Add(bounds);
        return f.tiles;
    }
    // A stroke paints within the box of any four points in a row (a Bezier
    // segment lies in the hull of its points), grown by the margin its
    // bounds keep around its points.
    const auto& pts = pen->points;
    int l = pts[0].x, r = l, t = pts[0].y, b = t;
    for (const PenPoint& pt : pts) {
        l = std::min(l, pt.x);
        r = std::max(r, pt.x);
        t = std::min(t, pt.y);
        b = std::max(b, pt.y);
    }
    // The margin is the farthest the bounds reach beyond the points on any side: points from x 10
    // to 90 in bounds from 4 to 96 give 6, if the vertical sides need no more. The 0 keeps it from
    // going negative.
    const int m = std::max({l - bounds.left(), bounds.right() - r, t - bounds.top(), bounds.bottom() - b, 0});
    // Windows of four overlap by three: 10 points give windows starting at 0 to 6, and four points
    // or fewer give a single window over them all.
    const size_t last = pts.size() > 4 ? pts.size() - 4 : 0;
    for (size_t i = 0; i <= last; ++i) {
        int x0 = pts[i].x, x1 = x0, y0 = pts[i].y, y1 = y0;
        for (size_t k = i + 1; k < std::min(i + 4, pts.size()); ++k) {
            x0 = std::min(x0, pts[k].x);
            x1 = std::max(x1, pts[k].x);
            y0 = std::min(y0, pts[k].y);
            y1 = std::max(y1, pts[k].y);
        }
        f.tiles.Add(QRect(QPoint(x0 - m, y0 - m), QPoint(x1 + m, y1 + m)));
    }
    return f.tiles;
}

void BoardCanvas::PruneFootprints()
{
    size_t drawn = layer_.drawn.size();
    for (const Kept& k : kept_)
        drawn += k.layer.drawn.size();
    // Pruning waits until the map has well outgrown what is drawn, so that most updates skip the
    // rebuild: with 1000 drawn nodes it starts above 2256 entries.
    if (footprints_.size() <= 2 * drawn + 256)
        return;
    std::unordered_map<const NodeBase*, Footprint> keep;
    auto take = [&](const Layer& l) {
        // The node pointers serve only as keys here and are not followed.
        for (const Drawn& d : l.drawn)
            if (auto it = footprints_.find(d.node); it != footprints_.end())
                keep.emplace(d.node, std::move(it->second));
    };
    take(layer_);
    for (const Kept& k : kept_)
        take(k.layer);
    footprints_.swap(keep);
}

BoardCanvas::BoardCanvas() = default;
BoardCanvas::~BoardCanvas() = default;

void BoardCanvas::Resize(QSize size)
{
    if (size == page_.size())
        return;
    // Kept layers and footprints are measured for the old size, so a new size drops them all along
    // with the pictures.
    page_ = QImage(size, QImage::Format_RGB32);
    page_.fill(Qt::white);
    frame_ = page_.copy();
    frameExtra_ = QRect();
    composed_ = nullptr;
    layer_ = Layer();
    kept_.clear();
    footprints_.clear();
}

unsigned long long BoardCanvas::BackgroundLook(const BoardPage* page)
{
    const Node_Background* bg = page->BackgroundNode();
    // With 0 for a missing background, UpdatePage redraws the whole page each time.
    return bg ? bg->Look() : 0;
}

std::vector<BoardCanvas::Drawn> BoardCanvas::DrawnNodes(const BoardPage* page)
{
    const auto& nodes = page->nodes;
    int start = 0;
    // Looks for the newest visible wipe, since nothing below it shows: with 9 nodes and a wipe at
    // 5, nodes 6 to 8 are listed. Node 0 is left out in every case because DrawPage paints it on
    // its own.
    for (int i = static_cast<int>(nodes.size()) - 1; i > 0; --i) {
        if (nodes[i] && nodes[i]->GetType() == kWipe && !nodes[i]->hidden) {
            start = i;
            break;
        }
    }
    std::vector<Drawn> drawn;
    drawn.reserve(nodes.size());
    for (size_t i = static_cast<size_t>(start) + 1; i < nodes.size(); ++i) {
        const NodeBase* n = nodes[i].get();
        // Hidden nodes and wipe markers paint nothing.
        if (!n || n->hidden || n->GetType() == kWipe)
            continue;
        drawn.push_back({n, n->LookKey(), n->Bounds()});
    }
    return drawn;
}

void BoardCanvas::SwitchLayer(BoardCore& core, BoardPage* page)
{
    const unsigned long long serial = page ? page->Serial() : 0;
    if (serial == layer_.page)
        return;
    // Layers of pages that are gone are dropped.
    std::vector<unsigned long long> live;
    for (int state : {0, 1})
        for (const auto& p : core.List(state).pages)
            if (p)
                live.push_back(p->Serial());
    auto alive = [&](unsigned long long s) { return std::find(live.begin(), live.end(), s) != live.end(); };
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return !alive(k.layer.page); }),
                kept_.end());
    auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.layer.page == serial; });
    // The shown layer is set aside first because both members are about to be overwritten. It goes
    // into the kept list only at the end, as inserting it earlier would invalidate the iterator to
    // the layer found.
    Kept shown{std::move(layer_), std::move(page_)};
    if (found != kept_.end()) {
        layer_ = std::move(found->layer);
        page_ = std::move(found->image);
        kept_.erase(found);
    } else {
        // A picture of the size taken over from the oldest kept layer, or new.
        if (serial && static_cast<int>(kept_.size()) >= kKeptLayers) {
            page_ = std::move(kept_.back().image);
            kept_.pop_back();
        } else {
            // The size comes from the picture set aside, since page_ has been moved from. The new
            // pixels are undefined until drawn, which the fresh layer's valid flag of false makes
            // sure of for a page.
            page_ = QImage(shown.image.size(), QImage::Format_RGB32);
        }
        layer_ = Layer();
        layer_.page = serial;
    }
    // A layer that is not valid, or whose page is gone, is dropped here with its picture.
    if (shown.layer.page && shown.layer.valid && alive(shown.layer.page)) {
        kept_.insert(kept_.begin(), std::move(shown));
        if (static_cast<int>(kept_.size()) > kKeptLayers)
            kept_.pop_back();
    }
}

QRegion BoardCanvas::UpdatePage(BoardCore& core, BoardPage* page, const QRegion& also)
{
    const QRect all = page_.rect();
    std::vector<Drawn> now = DrawnNodes(page);
    const unsigned long long background = BackgroundLook(page);
    // Without a valid layer or a known, unchanged background there is nothing to compare against,
    // and the node lists are not looked at.
    bool full = !layer_.valid || background == 0 || background != layer_.background;
    Tiles dirty(all.size());
    for (const QRect& r : also)
        dirty.Add(r & all);
    std::vector<NodeBase*> added;
    const std::vector<Drawn>& was = layer_.drawn;
    // Marks the tiles a node painted (as it was) or paints (as it is).
    auto touch = [&](const Drawn& d, bool current) {
        // Empty bounds mean the node may paint anywhere, so no set of tiles would do.
        if (d.bounds.isEmpty()) {
            full = true;
            return;
        }
        // FootprintOf reads the points the node has now, so it can only tell where the node used
        // to be if its look is still the old one. For a node that changed, the old bounds are
        // marked instead.
        const bool known = d.look != 0 && (current || d.node->LookKey() == d.look);
        if (known)
            dirty.Add(FootprintOf(d.node, d.look, d.bounds));
        else
            dirty.Add(d.bounds & all);
    };
    if (!full) {
        // Nodes drawn as they are now, in the same order, are kept.
        size_t same = 0;
        while (same < was.size() && same < now.size() && was[same].node == now[same].node && was[same].look != 0 &&
               was[same].look == now[same].look)
            ++same;
        // With A and B drawn before and A, B and C now, only C needs drawing. Any tile already
        // marked rules this out, as the nodes under it must be painted again.
        if (same == was.size() && dirty.Empty()) {
            // Only nodes added after them: drawn over the picture.
            for (size_t i = same; i < now.size(); ++i)
                added.push_back(const_cast<NodeBase*>(now[i].node));
        } else {
            std::unordered_map<const NodeBase*, size_t> at;
            for (size_t i = same; i < was.size(); ++i)
                at.emplace(was[i].node, i);
            std::vector<bool> kept(was.size(), false);
            size_t last = same;
            for (size_t i = same; i < now.size() && !full; ++i) {
                const auto it = at.find(now[i].node);
                // A node is kept only if its old place comes after those already kept, because
                // order decides which node covers which. From A B C to A C B, C is kept and moves
                // last to 2, then B at 1 falls behind it and its tiles are redrawn.
                if (it != at.end() && it->second >= last && now[i].look != 0 && was[it->second].look == now[i].look) {
                    kept[it->second] = true;
                    last = it->second;
                    continue;
                }
                // A changed node needs both areas redrawn: where it is now and where it was.
                touch(now[i], true);
                if (it != at.end()) {
                    kept[it->second] = true;
                    touch(was[it->second], false);
                }
            }
            // Old nodes still unmatched have left the page or been hidden, so what they covered
            // must be painted again.
            for (size_t i = same; i < was.size() && !full; ++i)
                if (!kept[i])
                    touch(was[i], false);
        }
    }
    layer_.background = background;
    // DrawPage takes its nodes from the layer, so the new list must be in place before it runs.
    // From here on the old list is gone, and the reference to it must not be used for the old
    // nodes.
    layer_.drawn = std::move(now);
    layer_.valid = true;
    PruneFootprints();
    if (full) {
        DrawPage(core, all);
        return all;
    }
    if (!dirty.Empty()) {
        const QRegion region = dirty.Region() & all;
        DrawPage(core, region, &dirty);
        return region;
    }
    QRegion drawnArea;
    for (NodeBase* n : added) {
        const QRect b = n->Bounds();
        drawnArea |= b.isEmpty() ? all : b & all;
    }
    DrawNodes(added, all);
    return drawnArea;
}

void BoardCanvas::DrawPage(BoardCore& core, const QRegion& clip, const Tiles* tiles)
{
    BoardPage* page = core.CurPage();
    const auto& nodes = page->nodes;
    {
        // The inner block ends this painter before DrawNodes opens its own, as an image can have
        // only one active painter. Painting the background first clears the old pixels inside the
        // clip.
        QPainter p(&page_);
        p.setClipRegion(clip);
        if (!nodes.empty() && nodes[0])
            nodes[0]->Draw(p, ctx_);
        else
            p.fillRect(page_.rect(), Qt::white);
    }
    std::vector<NodeBase*> list;
    list.reserve(layer_.drawn.size());
    const QRect box = clip.boundingRect();
    for (const Drawn& d : layer_.drawn) {
        // A node whose tiles miss the area paints nothing in it.
        if (tiles && d.look != 0 && !d.bounds.isEmpty() &&
            (!box.intersects(d.bounds) || !FootprintOf(d.node, d.look, d.bounds).Intersects(*tiles)))
            continue;
        list.push_back(const_cast<NodeBase*>(d.node));
    }
    DrawNodes(list, clip);
}

void BoardCanvas::DrawNodes(const std::vector<NodeBase*>& nodes, const QRegion& clip)
{
    // Runs of nodes that may be drawn side by side go to the worker bands;
    // the others are drawn here, in list order.
    std::vector<NodeBase*> run;
    for (NodeBase* n : nodes) {
        const QRect b = n->Bounds();
        if (!b.isEmpty() && !clip.intersects(b))
            continue;
        if (n->DrawsConcurrently()) {
            run.push_back(n);
            continue;
        }
        // The waiting run is drawn before this node, so that the node still lands on top of those
        // listed ahead of it.
        DrawRun(run, clip);
        run.clear();
        QPainter p(&page_);
        p.setClipRegion(clip);
        n->Draw(p, ctx_);
    }
    DrawRun(run, clip);
}

void BoardCanvas::DrawRun(const std::vector<NodeBase*>& run, const QRegion& clip)
{
    if (run.empty())
        return;
    if (!pool_)
        pool_ = std::make_unique<BandPool>();
    const int bands = pool_->Bands();
    const QRect box = clip.boundingRect();
    // Few nodes or a low area are drawn on this thread: with 8 bands, anything under 64 pixels
    // high or 32 nodes.
    if (bands < 2 || run.size() < 32 || box.height() < bands * 8) {
        QPainter p(&page_);
        p.setClipRegion(clip);
        for (NodeBase* n : run)
            n->Draw(p, ctx_);
        return;
    }
    std::vector<QRect> bounds;
    bounds.reserve(run.size());
    for (NodeBase* n : run)
        bounds.push_back(n->Bounds());
    // Taken once before the workers start: bits() may detach the image and give it a new buffer,
    // and all bands must write into the same one.
    uchar* bits = page_.bits();
    const int w = page_.width();
    const qsizetype bpl = page_.bytesPerLine();
    const int top = box.top(), h = box.height();
    pool_->Run([&](int b) {
        // Each band ends where the next begins, so rows are neither missed nor shared: 100 rows in
        // 8 bands split at 12, 25, 37 and so on up to 100.
        const int y0 = top + h * b / bands, y1 = top + h * (b + 1) / bands;
        const QRegion area = clip & QRect(0, y0, w, y1 - y0);
        if (area.isEmpty())
            return;
        QImage band(bits + y0 * bpl, w, y1 - y0, bpl, page_.format());
        QPainter p(&band);
        // Nodes draw in page coordinates, but row 0 of the band image is page row y0. The clip is
        // set after the shift so that it is read in page coordinates too.
        p.translate(0, -y0);
        p.setClipRegion(area);
        for (size_t i = 0; i < run.size(); ++i)
            if (bounds[i].isEmpty() || area.intersects(bounds[i]))
                run[i]->Draw(p, ctx_);
    });
}

void BoardCanvas::Redraw(BoardCore& core)
{
    // An invalid layer makes the update redraw everything instead of comparing.
    layer_.valid = false;
    Erase(core);
}

QRect BoardCanvas::Apply(BoardCore& core, const Repaint& r)
{
    if (page_.isNull() || r.kind == Repaint::None)
        return {};
    if (r.kind == Repaint::Current)
        return ComposeCurrent(core.Current());
    BoardPage* page = core.CurPage();
    // Must be read before SwitchLayer, which sets the layer's page to the new one.
    const bool switched = (page ? page->Serial() : 0) != layer_.page;
    SwitchLayer(core, page);
    // Set before the page is updated, because the nodes are drawn with this context.
    ctx_ = page ? page->Context(page_.size()) : DrawContext{};
    ctx_.screen = page_.size();
    QRect area;
    if (!page) {
        page_.fill(Qt::white);
        layer_ = Layer();
        area = page_.rect();
    } else {
        area = UpdatePage(core, page, r.kind == Repaint::Area ? QRegion(r.area) : QRegion()).boundingRect();
    }
    if (!switched && area.isEmpty())
        return ComposeCurrent(core.Current());
    if (!switched && area != page_.rect()) {
        ComposeFrame(core.Current(), area);
        return area | frameExtra_;
    }
    // Equal size and format allow a plain copy of the bytes into the existing buffer, without
    // allocating a new frame.
    if (frame_.size() == page_.size() && frame_.format() == page_.format())
        std::memcpy(frame_.bits(), page_.constBits(), static_cast<size_t>(page_.sizeInBytes()));
    else
        frame_ = page_.copy();
    frameExtra_ = QRect();
    // The fresh frame no longer holds any node, so the current one must count as new and be drawn
    // unclipped.
    composed_ = nullptr;
    ComposeFrame(core.Current(), QRect());
    return frame_.rect();
}
void BoardCanvas::ComposeFrame(NodeBase* cur, const QRect& area)
{
    const bool same = cur == composed_;
    if (!area.isEmpty()) {
        // If another node was over the frame, its traces outside the area must go as well.
        RestoreFrame(same ? area : area | frameExtra_);
        if (!same)
            frameExtra_ = QRect();
    }
    composed_ = cur;
    if (!cur)
        return;
    const QRect b = cur->Bounds();
    QPainter p(&frame_);
    // A node already over the frame is drawn again only where it was restored.
    if (!area.isEmpty() && same)
        p.setClipRect(area);
    cur->Draw(p, ctx_);
    frameExtra_ |= b.isEmpty() ? frame_.rect() : b & frame_.rect();
}

void BoardCanvas::RestoreFrame(const QRect& r)
{
    const QRect area = r & frame_.rect();
    if (area.isEmpty())
        return;
    QPainter p(&frame_);
    // Source mode replaces the frame's pixels instead of blending with them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), page_, area);
}

QRect BoardCanvas::ComposeCurrent(NodeBase* cur)
{
    if (frame_.isNull())
        return {};
    QRect dirty;
    if (cur != composed_) {
        dirty = frameExtra_;
        RestoreFrame(frameExtra_);
        frameExtra_ = QRect();
        composed_ = cur;
    }
    if (!cur)
        return dirty;
    {
        QPainter p(&frame_);
        QRect live;
        // On a result of 1 the node has drawn its progress straight onto the frame, and nothing is
        // restored beneath it. The area only grows here, so that a later full repaint covers all
        // the live pieces.
        if (cur->LiveDraw(p, ctx_, &live) == 1) {
            live &= frame_.rect();
            frameExtra_ |= live;
            return dirty | live;
        }
    }
    QRect b = cur->Bounds();
    b = b.isEmpty() ? frame_.rect() : b & frame_.rect();
    // The old and new extents are restored together, so a node that moved or shrank leaves nothing
    // behind.
    const QRect area = frameExtra_ | b;
    RestoreFrame(area);
    QPainter p(&frame_);
    p.setClipRect(area);
    cur->Draw(p, ctx_);
    frameExtra_ = b;
    return dirty | area;
}
