#pragma once
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <array>
#include <span>

#include "NodeBase.h"

class QPainter;

// Base of the boxes on the board (pictures, texts): while selected a box
// shows a red frame with round handles on its four corners that stretch it
// and a close icon that removes it. A stretch leaves one undo record (kind
// 2: the box before and after); a press that moves nothing leaves none.
class NodeBase_Box : public NodeBase_Graph {
public:
    enum Corner { kTopLeft, kTopRight, kBottomRight, kBottomLeft, kCorners };

    int MouseStart(int x, int y) override;

    int activeHandle = 0;
    std::array<int, 4> saved{}; // x1, y1, x2, y2 when a handle drag starts

protected:
    void ApplyStep(const NodeOp& op, bool undo) override;
    // `body` inside the hit region, else, while selected, kHitClose on the
    // handle `close` and kHitTransform on another (it becomes the active
    // handle), else kHitNone. The answer becomes the state.
    int HitBox(QPoint pt, std::span<const QRegion> handles, int close, int body);
    // A mouse step while a handle is held moves the active corner with it;
    // false when no handle is held.
    bool StretchStep(int x, int y);
    // The undo record of a stretch that changed the box.
    void RecordStretch();
    // x1, y1, x2, y2 from a stretch's record; nothing unless it holds four.
    void SetBox(const std::vector<int>& box);
    // The frame through four points in `style` and the corner handles.
    static void DrawFrame(QPainter& p, const QPoint* frame, Qt::PenStyle style, std::span<const QRect> corners);
    // One of the board's icons in a handle's rectangle; nothing when missing.
    static void DrawIcon(QPainter& p, const QRect& r, const QString& name);
    static void EllipseRegions(std::span<const QRect> rects, std::span<QRegion> regions);
};
