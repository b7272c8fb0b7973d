/*
 * Keeps a picture of the current page's finished nodes and a frame that adds the node being drawn,
 * and repaints as little of both as it can. Apply brings in the layer of the current page, and
 * UpdatePage compares the nodes drawn last time with those present now to find what to redraw. The
 * changed area is then carried to the frame, where composed_ and frameExtra_ record which node
 * lies over the page and where. Pictures of other recent pages are kept, so returning to one need
 * not redraw it from nothing.
 */
#include "BoardCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "BoardCore.h"
#include "NodeType.h"
#include "Node_Background.h"

BoardCanvas::BoardCanvas() = default;
BoardCanvas::~BoardCanvas() = default;

void BoardCanvas::Resize(QSize size)
{
    // An unchanged size keeps both pictures and the kept layers. Any other size drops the kept
    // layers, because SwitchLayer puts their pictures in place without checking their size.
    if (size == page_.size())
        return;
    page_ = QImage(size, QImage::Format_RGB32);
    page_.fill(Qt::white);
    frame_ = page_.copy();
    frameExtra_ = QRect();
    composed_ = nullptr;
    layer_ = Layer();
    kept_.clear();
}

// Returns 0 when there is no background node; UpdatePage takes 0 as a look it cannot compare and
// redraws the whole page.
unsigned long long BoardCanvas::BackgroundLook(const BoardPage* page)
{
    const Node_Background* bg = page->BackgroundNode();
    return bg ? bg->Look() : 0;
}

// Lists what has to be painted above slot 0, which DrawPage paints itself as the background. The
// search runs back to the last visible wipe marker, as nodes before it no longer show: for
// background, a, wipe, b only b is listed.
std::vector<BoardCanvas::Drawn> BoardCanvas::DrawnNodes(const BoardPage* page)
{
    const auto& nodes = page->nodes;
    int start = 0;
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
        // Look and bounds are stored as they are now, so the next update can still repaint the old
        // place of a node that has since moved or gone.
        drawn.push_back({n, n->LookKey(), n->Bounds()});
    }
    return drawn;
}

// Makes layer_ and page_ those of the given page and puts the previous ones aside. Serial 0 stands
// for no page.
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
    // The old layer and picture are moved out first, since both branches below overwrite them.
    // Nothing has changed kept_ since the search, so found is still valid.
    Kept shown{std::move(layer_), std::move(page_)};
    if (found != kept_.end()) {
        layer_ = std::move(found->layer);
        page_ = std::move(found->image);
        kept_.erase(found);
    } else {
        // A picture of the size taken over from the oldest kept layer, or new.
        if (serial && static_cast<int>(kept_.size()) >= kKeptLayers) {
            // The newest layer is at the front, so the last one is the oldest and gives up its
            // memory.
            page_ = std::move(kept_.back().image);
            kept_.pop_back();
        } else {
            // The pixels of a new picture are undefined. The fresh Layer below has to count as not
            // valid, so that UpdatePage paints everything.
            page_ = QImage(shown.image.size(), QImage::Format_RGB32);
        }
        layer_ = Layer();
        layer_.page = serial;
    }
    // The outgoing picture is worth keeping only if it was completely drawn and its page is still
    // in one of the two lists.
    if (shown.layer.page && shown.layer.valid && alive(shown.layer.page)) {
        kept_.insert(kept_.begin(), std::move(shown));
        // The limit can be passed when the board changes to no page, because no kept picture was
        // taken over above.
        if (static_cast<int>(kept_.size()) > kKeptLayers)
            kept_.pop_back();
    }
}

// Brings page_ up to date and returns the region that changed. It ends in one of three ways: the
// whole page is redrawn, a dirty region is redrawn, or new nodes are painted on top of what is
// there.
QRegion BoardCanvas::UpdatePage(BoardCore& core, BoardPage* page, const QRegion& also)
{
    const QRect all = page_.rect();
    std::vector<Drawn> now = DrawnNodes(page);
    const unsigned long long background = BackgroundLook(page);
    bool full = !layer_.valid || background == 0 || background != layer_.background;
    QRegion dirty = also & all;
    std::vector<NodeBase*> added;
    const std::vector<Drawn>& was = layer_.drawn;
    if (!full) {
        // Nodes drawn as they are now, in the same order, are kept.
        size_t same = 0;
        // Look 0 does not count as unchanged, even against another 0.
        while (same < was.size() && same < now.size() && was[same].node == now[same].node && was[same].look != 0 &&
               was[same].look == now[same].look)
            ++same;
        if (same == was.size()) {
            // Only nodes added after them: drawn over the picture.
            for (size_t i = same; i < now.size(); ++i)
                added.push_back(const_cast<NodeBase*>(now[i].node));
        } else {
            // Old positions of the nodes from the first difference on. The old node pointers serve
            // only as keys here, since the nodes may have been deleted.
            std::unordered_map<const NodeBase*, size_t> at;
            for (size_t i = same; i < was.size(); ++i)
                at.emplace(was[i].node, i);
            std::vector<bool> kept(was.size(), false);
            // Nodes are kept only while their old positions rise, which preserves the stacking.
            // From a, b, c to a, c, b: c is kept and last becomes 2, then b at 1 lies below it and
            // its area is repainted.
            size_t last = same;
            auto touch = [&](const QRect& r) {
                // Empty bounds mean the extent is unknown, so the whole page has to be drawn.
                if (r.isEmpty())
                    full = true;
                else
                    dirty |= r & all;
            };
            for (size_t i = same; i < now.size() && !full; ++i) {
                const auto it = at.find(now[i].node);
                if (it != at.end() && it->second >= last && now[i].look != 0 && was[it->second].look == now[i].look) {
                    kept[it->second] = true;
                    last = it->second;
                    continue;
                }
                touch(now[i].bounds);
                if (it != at.end()) {
                    // Marked as dealt with, so the loop below finds just the nodes that are gone.
                    kept[it->second] = true;
                    touch(was[it->second].bounds);
                }
            }
            for (size_t i = same; i < was.size() && !full; ++i)
                if (!kept[i])
                    touch(was[i].bounds);
        }
    }
    layer_.background = background;
    // This must precede the drawing, because DrawPage takes its nodes from layer_.drawn. It also
    // changes what was refers to.
    layer_.drawn = std::move(now);
    layer_.valid = true;
    if (!full && !dirty.isEmpty()) {
        // Added nodes are then drawn with the rest of the area.
        for (NodeBase* n : added) {
            const QRect b = n->Bounds();
            if (b.isEmpty())
                full = true;
            dirty |= b & all;
        }
        added.clear();
    }
    if (full) {
        DrawPage(core, all);
        return all;
    }
    if (!dirty.isEmpty()) {
        DrawPage(core, dirty);
        return dirty;
    }
    QRegion drawnArea;
    for (NodeBase* n : added) {
        const QRect b = n->Bounds();
        drawnArea |= b.isEmpty() ? all : b & all;
    }
    DrawNodes(added, all);
    return drawnArea;
}

// Repaints the clip from the bottom up: the background first, then the nodes last recorded in
// layer_.drawn.
void BoardCanvas::DrawPage(BoardCore& core, const QRegion& clip)
{
    BoardPage* page = core.CurPage();
    const auto& nodes = page->nodes;
    {
        // The block ends this painter before DrawNodes opens others, since a picture can have only
        // one active painter at a time.
        QPainter p(&page_);
        p.setClipRegion(clip);
        if (!nodes.empty() && nodes[0])
            nodes[0]->Draw(p, ctx_);
        else
            p.fillRect(page_.rect(), Qt::white);
    }
    std::vector<NodeBase*> list;
    list.reserve(layer_.drawn.size());
    for (const Drawn& d : layer_.drawn)
        list.push_back(const_cast<NodeBase*>(d.node));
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
        // The collected run goes first to keep the stacking: with c1, c2, s, c3, where only s must
        // be drawn here, the order is c1 and c2, then s, then c3.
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
    // Small jobs are drawn on this thread. With four bands the area must be at least 32 rows high
    // and the run at least 32 nodes long.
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
    // Taken before the bands start, because bits() may detach the picture and move its pixels.
    uchar* bits = page_.bits();
    const int w = page_.width();
    const qsizetype bpl = page_.bytesPerLine();
    const int top = box.top(), h = box.height();
    pool_->Run([&](int b) {
        // Neighbouring bands share their limit, so no row is missed or drawn twice. For top 10,
        // height 100 and three bands the rows are 10 to 43, 43 to 76 and 76 to 110, each end
        // excluded.
        const int y0 = top + h * b / bands, y1 = top + h * (b + 1) / bands;
        const QRegion area = clip & QRect(0, y0, w, y1 - y0);
        if (area.isEmpty())
            return;
        // Wraps the page's own memory without a copy; each band writes different rows. The shift
        // by -y0 lets nodes and clip go on using page coordinates.
        QImage band(bits + y0 * bpl, w, y1 - y0, bpl, page_.format());
        QPainter p(&band);
        p.translate(0, -y0);
        p.setClipRegion(area);
        for (size_t i = 0; i < run.size(); ++i)
            if (bounds[i].isEmpty() || area.intersects(bounds[i]))
                run[i]->Draw(p, ctx_);
    });
}

void BoardCanvas::Redraw(BoardCore& core)
{
    // With the layer invalid, UpdatePage skips the comparison and draws the whole page.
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
    // Must be read before SwitchLayer, which changes layer_.page.
    const bool switched = (page ? page->Serial() : 0) != layer_.page;
    SwitchLayer(core, page);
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
    // The page picture is unchanged, so only the node over it needs composing.
    if (!switched && area.isEmpty())
        return ComposeCurrent(core.Current());
    if (!switched && area != page_.rect()) {
        ComposeFrame(core.Current(), area);
        return area | frameExtra_;
    }
    // Copies into the frame's existing memory when the layouts match, instead of allocating a new
    // picture for each full repaint.
    if (frame_.size() == page_.size() && frame_.format() == page_.format())
        std::memcpy(frame_.bits(), page_.constBits(), static_cast<size_t>(page_.sizeInBytes()));
    else
        frame_ = page_.copy();
    frameExtra_ = QRect();
    composed_ = nullptr;
    // The empty area says that the frame already equals the page and nothing has to be restored.
    ComposeFrame(core.Current(), QRect());
    return frame_.rect();
}
// Refreshes the frame inside area and draws cur over it. If another node was composed before, its
// area is restored too, or its traces would stay.
void BoardCanvas::ComposeFrame(NodeBase* cur, const QRect& area)
{
    const bool same = cur == composed_;
    if (!area.isEmpty()) {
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
    // Source mode replaces the frame's pixels instead of blending the page over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), page_, area);
}

// Redraws just the node over the page and returns the changed frame area, including what a
// previously composed node has left.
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
        // On 1 the node has painted its addition straight onto the frame and reported where, so
        // nothing is restored and the area only grows.
        if (cur->LiveDraw(p, ctx_, &live) == 1) {
            live &= frame_.rect();
            frameExtra_ |= live;
            return dirty | live;
        }
    }
    QRect b = cur->Bounds();
    b = b.isEmpty() ? frame_.rect() : b & frame_.rect();
    // Covers where the node was and where it is now; restoring only the new place would leave a
    // trail as it moves.
    const QRect area = frameExtra_ | b;
    RestoreFrame(area);
    QPainter p(&frame_);
    p.setClipRect(area);
    cur->Draw(p, ctx_);
    frameExtra_ = b;
    return dirty | area;
}
