#pragma once
#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

#include "BandPool.h"
#include "BoardRepaint.h"
#include "DrawContext.h"

class BoardCore;
class NodeBase;

// The board's two screen-sized pictures: `page` holds the background and
// the finished nodes of the current page, `frame` is the page with the node
// being drawn over it and is what the window shows.
class BoardCanvas {
public:
    BoardCanvas();
    ~BoardCanvas();

    void Resize(QSize size);
    QSize Size() const { return page_.size(); }

    // Paints a change of the board; returns the frame area that changed.
    QRect Apply(BoardCore& core, const Repaint& r);
    // Rebuilds the whole page picture and composes the frame.
    void Erase(BoardCore& core) { Apply(core, Repaint::Of(Repaint::All)); }
    // Composes the current node over the page without rebuilding it; returns
    // the frame area that changed.
    QRect ComposeCurrent(NodeBase* cur);

    const QImage& Page() const { return page_; }
    const QImage& Frame() const { return frame_; }
    // What the page was last drawn with.
    const DrawContext& Context() const { return ctx_; }

private:
    void DrawPage(BoardCore& core, const QRect& clip);
    // Draws nodes that allow it in horizontal bands on the worker threads.
    void DrawRun(const std::vector<NodeBase*>& run, const QRect& clip);
    void RestoreFrame(const QRect& r);
    // Copies the page into the frame inside `area` and draws the current
    // node over it.
    void ComposeFrame(NodeBase* cur, const QRect& area);

    QImage page_;
    QImage frame_;
    DrawContext ctx_;
    std::unique_ptr<BandPool> pool_;
    QRect frameExtra_;             // where the frame differs from the page
    NodeBase* composed_ = nullptr; // the node drawn over the frame
};
