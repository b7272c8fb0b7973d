#pragma once
#include "NodeBase.h"

// Base of the freehand strokes: records the pointer's path with a width per
// point. Strokes are never hit by the select tool.
class NodeBase_Pen : public NodeBase {
public:
    int MouseStart(int x, int y) override;
    int MouseMove(int x, int y) override;
    int MouseEnd(int x, int y) override;
    QRect Bounds() const override;
    bool DrawsConcurrently() const override { return !pressed; }
    unsigned long long LookKey() const override;
    void Offset(int dx, int dy, bool update) override;
    // Width of the point about to be added.
    virtual int PointWidth(int x, int y);

    std::vector<PenPoint> points;
    // The caller's pen strength in percent (50 when none), read per point.
    const int* strength = nullptr;

protected:
    void AddPoint(int x, int y);
    // All points at one place: the stroke is drawn as a dot.
    bool IsDot() const;
};
