#include "BoardCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "BoardCore.h"
#include "NodeType.h"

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

void BoardCanvas::DrawPage(BoardCore& core)
{
    BoardPage* page = core.CurPage();
    if (core.lastOp == 999) {
        NodeBase* newest = page->nodes.empty() ? nullptr : page->nodes.back();
        if (newest) {
            QPainter p(&page_);
            newest->Draw(p);
        }
        core.lastOp = 1000;
        return;
    }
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
        if (!nodes.empty() && nodes[0])
            nodes[0]->Draw(p);
        else
            p.fillRect(page_.rect(), Qt::white);
    }
    // Runs of nodes that may be drawn side by side go to the worker bands;
    // the others are drawn here, in list order.
    std::vector<NodeBase*> run;
    for (size_t i = static_cast<size_t>(start) + 1; i < nodes.size(); ++i) {
        NodeBase* n = nodes[i];
        if (!n || n->hidden)
            continue;
        if (n->DrawsConcurrently()) {
            run.push_back(n);
            continue;
        }
        DrawRun(run);
        run.clear();
        QPainter p(&page_);
        n->Draw(p);
    }
    DrawRun(run);
}

void BoardCanvas::DrawRun(const std::vector<NodeBase*>& run)
{
    if (run.empty())
        return;
    const int bands = std::min(8, static_cast<int>(std::thread::hardware_concurrency()));
    if (bands < 2 || run.size() < 32) {
        QPainter p(&page_);
        for (NodeBase* n : run)
            n->Draw(p);
        return;
    }
    std::vector<QRect> bounds;
    bounds.reserve(run.size());
    for (NodeBase* n : run)
        bounds.push_back(n->Bounds());
    uchar* bits = page_.bits();
    const int w = page_.width(), h = page_.height();
    const qsizetype bpl = page_.bytesPerLine();
    auto drawBand = [&](int y0, int y1) {
        QImage band(bits + y0 * bpl, w, y1 - y0, bpl, page_.format());
        QPainter p(&band);
        p.translate(0, -y0);
        const QRect area(0, y0, w, y1 - y0);
        p.setClipRect(area);
        for (size_t i = 0; i < run.size(); ++i)
            if (bounds[i].isEmpty() || bounds[i].intersects(area))
                run[i]->Draw(p);
    };
    std::vector<std::thread> workers;
    for (int b = 1; b < bands; ++b)
        workers.emplace_back(drawBand, h * b / bands, h * (b + 1) / bands);
    drawBand(0, h / bands);
    for (std::thread& t : workers)
        t.join();
}

void BoardCanvas::Erase(BoardCore& core)
{
    if (page_.isNull())
        return;
    if (!core.CurPage())
        page_.fill(Qt::white);
    else
        DrawPage(core);
    if (frame_.size() == page_.size() && frame_.format() == page_.format())
        std::memcpy(frame_.bits(), page_.constBits(), static_cast<size_t>(page_.sizeInBytes()));
    else
        frame_ = page_.copy();
    frameExtra_ = QRect();
    composed_ = core.Current();
    if (composed_) {
        QPainter p(&frame_);
        composed_->Draw(p);
        const QRect b = composed_->Bounds();
        frameExtra_ = b.isEmpty() ? frame_.rect() : b & frame_.rect();
    }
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
        if (cur->LiveDraw(p, &live) == 1) {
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
    cur->Draw(p);
    frameExtra_ = b;
    return dirty | area;
}
