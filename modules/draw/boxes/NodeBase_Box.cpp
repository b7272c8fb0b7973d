/*
 * Turns presses and drags on a box into changes of x1, y1, x2, y2, and draws the frame and handles
 * that go with it. HitBox leaves its answer in state and the handle in activeHandle. MouseStart
 * then copies the box into saved, StretchStep moves its edges, and RecordStretch compares the
 * result with saved, so they have to run in that order. ApplyStep plays such a record back through
 * SetBox.
 */
#include "NodeBase_Box.h"

#include <QPainter>

#include "DrawSkin.h"
#include "NodeType.h"

namespace {

// The edges each corner moves, in the order of NodeBase_Box::Corner: the
// left (x1) or the right (x2), the top (y1) or the bottom (y2).
struct CornerEdges {
    bool left;
    bool top;
};
constexpr CornerEdges kCornerEdges[NodeBase_Box::kCorners] = {
    {true, true}, {false, true}, {false, false}, {true, false}};

} // namespace

int NodeBase_Box::HitBox(QPoint pt, std::span<const QRegion> handles, int close, int body)
{
    state = kHitNone;
    // The body is tested before the handles, so where a handle overlaps the region the press
    // counts as the body.
    if (region && region->contains(pt)) {
        state = body;
    } else if (Selected()) {
        for (int i = 0; i < static_cast<int>(handles.size()); ++i) {
            if (!handles[i].contains(pt))
                continue;
            if (i == close) {
                state = kHitClose;
            } else {
                state = kHitTransform;
                activeHandle = i;
            }
            // The first handle that contains the point wins, so the order of the handles settles
            // an overlap.
            break;
        }
    }
    return state;
}

int NodeBase_Box::MouseStart(int x, int y)
{
    if (state == kHitTransform) {
        saved = {x1, y1, x2, y2};
        dragLast = QPoint(x, y);
    }
    return NodeBase_Graph::MouseStart(x, y);
}

bool NodeBase_Box::StretchStep(int x, int y)
{
    if (state != kHitTransform)
        return false;
    // Steps are relative to the last mouse point, so an edge keeps its distance from the pointer:
    // from (100, 100) to (103, 98) adds 3 to the x edge and -2 to the y edge.
    const int dx = x - dragLast.x();
    const int dy = y - dragLast.y();
    dragLast = QPoint(x, y);
    // Handles from kCorners upward move no edge here, but the function still returns true, which
    // lets a derived class act on them.
    if (activeHandle >= 0 && activeHandle < kCorners) {
        const CornerEdges& e = kCornerEdges[activeHandle];
        (e.left ? x1 : x2) += dx;
        (e.top ? y1 : y2) += dy;
    }
    return true;
}

void NodeBase_Box::SetBox(const std::vector<int>& box)
{
    if (box.size() != 4)
        return;
    x1 = box[0];
    y1 = box[1];
    x2 = box[2];
    y2 = box[3];
}

void NodeBase_Box::RecordStretch()
{
    const std::array<int, 4> now{x1, y1, x2, y2};
    if (now != saved)
        undoOps.emplace_back(2, std::vector<int>(saved.begin(), saved.end()), std::vector<int>(now.begin(), now.end()));
}

void NodeBase_Box::ApplyStep(const NodeOp& op, bool undo)
{
    if (op.kind == 2)
        SetBox(undo ? op.before : op.after);
    else if (undo && op.kind == 0)
        Unselect();
    NodeBase_Graph::ApplyStep(op, undo);
}

void NodeBase_Box::DrawFrame(QPainter& p, const QPoint* frame, Qt::PenStyle style, std::span<const QRect> corners)
{
    QPen pen(QColor(255, 0, 0), 2, style, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(frame, 4);
    pen.setStyle(Qt::SolidLine);
    p.setPen(pen);
    // The span must hold at least four rectangles; those after the corners are left to DrawIcon.
    for (const QRect& r : corners.first(kCorners)) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        p.restore();
    }
}

void NodeBase_Box::DrawIcon(QPainter& p, const QRect& r, const QString& name)
{
    const QImage& icon = DrawSkinImage(name);
    if (!icon.isNull())
        p.drawImage(r, icon);
}

void NodeBase_Box::EllipseRegions(std::span<const QRect> rects, std::span<QRegion> regions)
{
    for (size_t i = 0; i < rects.size() && i < regions.size(); ++i)
        regions[i] = QRegion(rects[i], QRegion::Ellipse);
}
