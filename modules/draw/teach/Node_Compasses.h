#pragma once
#include <QRegion>

#include <memory>
#include <optional>

#include "CompassesGeometry.h"
#include "NodeBase_Teach.h"

// The drawing compasses: the needle on the start point, the pencil on the
// end point, legs meeting at a hinge with knob and handle, the radius shown
// as a dotted line with its length in ruler units. A press round the pencil
// draws an arc (state 10): the pencil runs on the circle and the swept arc
// shows in red; the board then turns it into an arc node (TakeArc). A press
// on the lead opens or closes the compasses (state 2).
class Node_Compasses : public NodeBase_Teach {
public:
    Node_Compasses();

    void Draw(QPainter& p, const DrawContext& ctx) override;
    int MouseStart(int x, int y) override;
    int MouseMove(int x, int y) override;
    int MouseEnd(int x, int y) override;
    int HitTest(int x, int y) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;

    teach::CompassesFigure Figure() const;
    // The needle-pencil distance now.
    double Distance() const;
    // After a release in state 10: the arc node of the sweep (red, 3 pixels,
    // about the needle), or null for a sweep of 0. Leaves the state idle.
    std::unique_ptr<NodeBase> TakeArc(const QString& text);
    std::unique_ptr<NodeBase> TakeDrawn(const QString& text) override { return TakeArc(text); }

    std::optional<QRegion> tipRegion;  // the lead; its box is the rotate region
    std::optional<QRegion> gripRegion; // ellipse round the pencil
    double radius = 0;
    teach::ArcSweep arc;
    bool arcShown = false;
};
