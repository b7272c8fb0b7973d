#pragma once
#include <QImage>
#include <QRect>

#include <vector>

class BoardCore;
class NodeBase;

// The board's two screen-sized pictures: `page` holds the background and
// the finished nodes of the current page, `frame` is the page with the node
// being drawn over it and is what the window shows.
class BoardCanvas {
public:
    void Resize(QSize size);
    QSize Size() const { return page_.size(); }

    // Rebuilds the page picture (only the newest node after an append) and
    // composes the whole frame.
    void Erase(BoardCore& core);
    // Composes the current node over the page without rebuilding it; returns
    // the frame area that changed.
    QRect ComposeCurrent(NodeBase* cur);

    const QImage& Page() const { return page_; }
    const QImage& Frame() const { return frame_; }

private:
    void DrawPage(BoardCore& core);
    // Draws nodes that allow it in horizontal bands on worker threads.
    void DrawRun(const std::vector<NodeBase*>& run);
    void RestoreFrame(const QRect& r);

    QImage page_;
    QImage frame_;
    QRect frameExtra_;             // where the frame differs from the page
    NodeBase* composed_ = nullptr; // the node drawn over the frame
};
