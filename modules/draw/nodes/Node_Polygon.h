#pragma once
#include <vector>

#include "NodeBase.h"

// A polygon built by clicks: every press adds a vertex, and from the fourth
// press on a press within 50 pixels of the first vertex closes it. The
// board keeps it current between presses; the pointer pulls a rubber band
// from the last vertex.
class Node_Polygon : public NodeBase_Graph {
public:
    static constexpr int kCloseRadius = 50;

    int MouseStart(int x, int y) override;
    int MouseMove(int x, int y) override;
    int MouseEnd(int x, int y) override;
    void Offset(int dx, int dy, bool update) override;
    void Draw(QPainter& p, const DrawContext& ctx) override;
    void UpdateGeometry() override;
    QRect Bounds() const override;
    unsigned long long LookKey() const override;
    bool DrawsConcurrently() const override { return !pressed && state != -999; }

    std::vector<PenPoint> points; // the vertices

protected:
    void ApplyStep(const NodeOp& op, bool undo) override;

private:
    void MoveVertices(int dx, int dy);
};
