/*
 * Draws the compasses and handles their two reshaping drags: opening and closing, left to
 * NodeBase_Teach, and sweeping an arc about the needle at x1, y1. An arc press fixes the radius
 * and notes where the pencil stood, moves extend the sweep and slide x2, y2 round the circle, and
 * the release records the pencil's move. TakeArc has to follow while state is still kHitArc, since
 * it reads the sweep and radius and then clears the state. The figure is recomputed from the two
 * points on demand, whereas the hit regions are cached by UpdateGeometry.
 */
#include "Node_Compasses.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_Circle.h"

namespace {
const QColor kLegFill(239, 239, 239);
const QColor kLegLine(185, 185, 185);
const QColor kLeadFill(161, 173, 151);
const QColor kKnob(169, 169, 169);
constexpr COLORREF kArcColor = RGB(255, 0, 0);
constexpr int kArcWidth = 3;

// The fill uses the winding rule so that overlapping parts of a polygon leave no hole; the outline
// is a second pass, left out when line is null.
template <class C> void Part(QPainter& p, const C& pts, const QColor& fill, const QColor* line)
{
    const QPolygon poly = PolygonOf(pts);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(poly, Qt::WindingFill);
    if (!line)
        return;
    p.setPen(QPen(*line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(poly);
}

// The box of the arc's circle as the arc node truncates it.
QRect CircleBox(QPoint c, double r)
{
    // Each edge is truncated by itself and the size is their difference: centre 10 and radius 2.7
    // give left 7, right 12, width 5.
    const int left = teach::Trunc(c.x() - r), top = teach::Trunc(c.y() - r);
    return QRect(left, top, teach::Trunc(c.x() + r) - left, teach::Trunc(c.y() + r) - top);
}
} // namespace

Node_Compasses::Node_Compasses() = default;

teach::CompassesFigure Node_Compasses::Figure() const
{
    return teach::Compasses(QPoint(x1, y1), QPoint(x2, y2));
}

double Node_Compasses::Distance() const
{
    return std::hypot(double(x2) - x1, double(y2) - y1);
}

void Node_Compasses::UpdateGeometry()
{
    radius = Distance();
    const teach::CompassesFigure f = Figure();
    // Dropping the grip as well keeps an arc from being started without a radius. The lead, rotate
    // and close regions stay as they were.
    if (f.empty) {
        region.reset();
        gripRegion.reset();
        return;
    }
    QRegion body = QRegion(PolygonOf(f.needleLeg), Qt::WindingFill);
    body += QRegion(PolygonOf(f.pencilLeg), Qt::WindingFill);
    tipRegion = QRegion(PolygonOf(f.lead), Qt::WindingFill);
    body += *tipRegion;
    body += QRegion(PolygonOf(f.knob), Qt::WindingFill);
    body += QRegion(PolygonOf(f.handle), Qt::WindingFill);
    region = body;
    rotateRect = tipRegion->boundingRect();
    rotateRegion = QRegion(rotateRect);
    gripRegion = QRegion(f.grip, QRegion::Ellipse);
    closeRect = f.close;
    closeRegion = QRegion(closeRect);
}

QRect Node_Compasses::Bounds() const
{
    QRect b = Figure().bounds;
    // The whole circle is included, however short the sweep, widened by 5 pixels on each side for
    // the 3-pixel pen and its smoothing.
    if (arcShown)
        b |= CircleBox(QPoint(x1, y1), radius).adjusted(-kArcWidth - 2, -kArcWidth - 2, kArcWidth + 2, kArcWidth + 2);
    return b;
}

int Node_Compasses::HitTest(int x, int y)
{
    // Tested first, so the grip wins wherever it overlaps the lead's box or another region.
    if (!hidden && gripRegion && gripRegion->contains(QPoint(x, y))) {
        state = kHitArc;
        return state;
    }
    return NodeBase_Teach::HitTest(x, y);
}

int Node_Compasses::MouseStart(int x, int y)
{
    NodeBase_Teach::MouseStart(x, y);
    if (state == kHitArc) {
        radius = Distance();
        // The base notes dragStart for the rotate handle only, so the arc drag has to do it here
        // for the undo record.
        dragStart = QPoint(x2, y2);
        arc.Begin(teach::AngleAround(QPoint(x1, y1), QPoint(x, y)));
    } else {
        arcShown = false;
    }
    return 0;
}

int Node_Compasses::MouseMove(int x, int y)
{
    if (state != kHitArc) {
        NodeBase_Teach::MouseMove(x, y);
        radius = Distance();
        return 0;
    }
    SelectSelf();
    arc.Step(teach::AngleAround(QPoint(x1, y1), QPoint(x, y)));
    arcShown = true;
    color = kArcColor;
    width = kArcWidth;
    // Uses the radius fixed at the press. Measuring it again from the rounded pencil point would
    // let rounding errors build up during the sweep.
    const QPoint pencil = teach::PencilOnCircle(QPoint(x1, y1), radius, QPoint(x, y));
    x2 = pencil.x();
    y2 = pencil.y();
    return 0;
}

int Node_Compasses::MouseEnd(int x, int y)
{
    // Both are put back after the base release, because TakeArc reads them.
    const int was = state;
    const double drawn = radius;
    if (was == kHitArc) {
        if (arc.sweep > 0) {
            // The arc and the pencil's move are one undo step.
            if (QPoint(x2, y2) != dragStart)
                undoOps.emplace_back(2, std::vector<int>{dragStart.x(), dragStart.y()}, std::vector<int>{x2, y2});
        } else {
            // Without a sweep there is no arc to go with the pencil's move, so the pencil returns
            // and nothing is recorded.
            x2 = dragStart.x();
            y2 = dragStart.y();
        }
    }
    NodeBase_Teach::MouseEnd(x, y);
    if (was == kHitArc) {
        // The arc keeps the radius it was drawn with.
        radius = drawn;
        state = was;
    }
    arcShown = false;
    return 0;
}

std::unique_ptr<NodeBase> Node_Compasses::TakeArc(const QString& text)
{
    // Decided before state is cleared, so a second call returns null and one sweep cannot give two
    // arcs.
    const bool made = state == kHitArc && arc.sweep > 0;
    state = 0;
    if (!made)
        return nullptr;
    std::unique_ptr<NodeBase> node(CreateNode(color, text, kCircle, width));
    auto* circle = dynamic_cast<Node_Circle*>(node.get());
    if (!circle)
        return nullptr;
    circle->x1 = circle->x2 = x1;
    circle->y1 = circle->y2 = y1;
    circle->radius = radius;
    circle->arcStart = arc.start;
    circle->arcSweep = arc.sweep;
    circle->UpdateGeometry();
    // Finished as a drawn node is: the page's undo hides it.
    circle->state = 0;
    circle->undoOps.emplace_back(0, std::vector<int>{}, std::vector<int>{});
    return node;
}

void Node_Compasses::Draw(QPainter& p, const DrawContext&)
{
    if (hidden || Empty())
        return;
    const teach::CompassesFigure f = Figure();
    if (f.empty)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    Part(p, f.needleLeg, kLegFill, &kLegLine);
    Part(p, f.pencilLeg, kLegFill, &kLegLine);
    Part(p, f.lead, kLeadFill, nullptr);
    Part(p, f.knob, kKnob, &kKnob);
    Part(p, f.handle, kKnob, &kKnob);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawLine(QPoint(x1, y1), QPoint(x2, y2));

    char text[32];
    // Fifty pixels make one ruler unit: a radius of 125 shows as "r = 2.5".
    std::snprintf(text, sizeof text, "r = %.1f", radius / 50);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(TeachLabelFont());
    p.setPen(Qt::black);
    DrawTextCell(p, f.mid, QString::fromLatin1(text).left(7));
    DrawCloseIcon(p, f.close);

    if (arcShown) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(ShapePen(color, width));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(x1, y1), QPointF(x1 + 1, y1));
        // Angles run clockwise on the screen, Qt's anticlockwise.
        const QRectF box = CircleBox(QPoint(x1, y1), radius);
        QPainterPath path;
        path.arcMoveTo(box, -arc.start);
        // A start of 90 lies straight below the needle, which Qt calls -90.
        path.arcTo(box, -arc.start, -arc.sweep);
        p.drawPath(path);
    }
    p.restore();
}
