#include "BoardCanvas.h"

#include <QPainter>

#include <cstring>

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
    QPainter p(&page_);
    if (core.lastOp == 999) {
        NodeBase* newest = page->nodes.empty() ? nullptr : page->nodes.back();
        if (newest)
            newest->Draw(p);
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
    if (!nodes.empty() && nodes[0])
        nodes[0]->Draw(p);
    else
        p.fillRect(page_.rect(), Qt::white);
    for (size_t i = static_cast<size_t>(start) + 1; i < nodes.size(); ++i)
        if (nodes[i])
            nodes[i]->Draw(p);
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
