#include "BoardCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

#include "BoardCore.h"
#include "NodeType.h"

BoardCanvas::BoardCanvas() = default;
BoardCanvas::~BoardCanvas() = default;

void BoardCanvas::Resize(QSize size)
{
    if (size == page_.size())
        return;
    page_ = QImage(size, QImage::Format_RGB32);
    page_.fill(Qt::white);
    frame_ = page_.copy();
    frameExtra_ = QRect();
    composed_ = nullptr;
}

void BoardCanvas::DrawPage(BoardCore& core, const QRect& clip)
{
    BoardPage* page = core.CurPage();
    const auto& nodes = page->nodes;
    int start = 0;
    for (int i = static_cast<int>(nodes.size()) - 1; i > 0; --i) {
        if (nodes[i] && nodes[i]->GetType() == kWipe && !nodes[i]->hidden) {
            start = i;
            break;
        }
    }
    {
        QPainter p(&page_);
        p.setClipRect(clip);
        if (!nodes.empty() && nodes[0])
            nodes[0]->Draw(p, ctx_);
        else
            p.fillRect(page_.rect(), Qt::white);
    }
    // Runs of nodes that may be drawn side by side go to the worker bands;
    // the others are drawn here, in list order.
    std::vector<NodeBase*> run;
    for (size_t i = static_cast<size_t>(start) + 1; i < nodes.size(); ++i) {
        NodeBase* n = nodes[i].get();
        if (!n || n->hidden)
            continue;
        const QRect b = n->Bounds();
        if (!b.isEmpty() && !b.intersects(clip))
            continue;
        if (n->DrawsConcurrently()) {
            run.push_back(n);
            continue;
        }
        DrawRun(run, clip);
        run.clear();
        QPainter p(&page_);
        p.setClipRect(clip);
        n->Draw(p, ctx_);
    }
    DrawRun(run, clip);
}

void BoardCanvas::DrawRun(const std::vector<NodeBase*>& run, const QRect& clip)
{
    if (run.empty())
        return;
    if (!pool_)
        pool_ = std::make_unique<BandPool>();
    const int bands = pool_->Bands();
    if (bands < 2 || run.size() < 32 || clip.height() < bands * 8) {
        QPainter p(&page_);
        p.setClipRect(clip);
        for (NodeBase* n : run)
            n->Draw(p, ctx_);
        return;
    }
    std::vector<QRect> bounds;
    bounds.reserve(run.size());
    for (NodeBase* n : run)
        bounds.push_back(n->Bounds());
    uchar* bits = page_.bits();
    const int w = page_.width();
    const qsizetype bpl = page_.bytesPerLine();
    const int top = clip.top(), h = clip.height();
    pool_->Run([&](int b) {
        const int y0 = top + h * b / bands, y1 = top + h * (b + 1) / bands;
        QImage band(bits + y0 * bpl, w, y1 - y0, bpl, page_.format());
        QPainter p(&band);
        p.translate(0, -y0);
        const QRect area = QRect(0, y0, w, y1 - y0) & clip;
        p.setClipRect(area);
        for (size_t i = 0; i < run.size(); ++i)
            if (bounds[i].isEmpty() || bounds[i].intersects(area))
                run[i]->Draw(p, ctx_);
    });
}

QRect BoardCanvas::Apply(BoardCore& core, const Repaint& r)
{
    if (page_.isNull() || r.kind == Repaint::None)
        return {};
    if (r.kind == Repaint::Current)
        return ComposeCurrent(core.Current());
    BoardPage* page = core.CurPage();
    ctx_ = page ? page->Context(page_.size()) : DrawContext{};
    ctx_.screen = page_.size();
    QRect area = page_.rect();
    if (!page) {
        page_.fill(Qt::white);
    } else if (r.kind == Repaint::Newest) {
        // Only the node just appended is drawn over what the page shows.
        NodeBase* newest = page->nodes.empty() ? nullptr : page->nodes.back().get();
        if (newest) {
            QPainter p(&page_);
            newest->Draw(p, ctx_);
        }
    } else {
        if (r.kind == Repaint::Area)
            area &= r.area;
        if (!area.isEmpty())
            DrawPage(core, area);
    }
    if (r.kind == Repaint::Area) {
        ComposeFrame(core.Current(), area);
        return area | frameExtra_;
    }
    if (frame_.size() == page_.size() && frame_.format() == page_.format())
        std::memcpy(frame_.bits(), page_.constBits(), static_cast<size_t>(page_.sizeInBytes()));
    else
        frame_ = page_.copy();
    frameExtra_ = QRect();
    composed_ = nullptr;
    ComposeFrame(core.Current(), QRect());
    return frame_.rect();
}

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
        if (cur->LiveDraw(p, ctx_, &live) == 1) {
            live &= frame_.rect();
            frameExtra_ |= live;
            return dirty | live;
        }
    }
    QRect b = cur->Bounds();
    b = b.isEmpty() ? frame_.rect() : b & frame_.rect();
    const QRect area = frameExtra_ | b;
    RestoreFrame(area);
    QPainter p(&frame_);
    p.setClipRect(area);
    cur->Draw(p, ctx_);
    frameExtra_ = b;
    return dirty | area;
}
