#pragma once
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "DrawContext.h"
#include "Selection.h"
#include "WinTypes.h"

class QPainter;

// Folds what a node's pixels depend on into one number.
class LookHash {
public:
    void Add(long long v)
    {
        h_ = (h_ ^ static_cast<unsigned long long>(v)) * 0x100000001b3ULL;
        h_ ^= h_ >> 29;
    }
    void Add(const QRect& r)
    {
        Add(r.left());
        Add(r.top());
        Add(r.right());
        Add(r.bottom());
    }
    void AddReal(double v);
    // Never 0, which stands for "unknown".
    unsigned long long Value() const { return h_ ? h_ : 1; }

private:
    unsigned long long h_ = 0xcbf29ce484222325ULL;
};

// One point of a freehand stroke with the stroke width at that point.
struct PenPoint {
    int width = 0;
    int x = 0;
    int y = 0;
};

// One undo record, of a node or of a page.
struct NodeOp {
    int kind = 0;
    std::vector<int> before;
    std::vector<int> after;
    QString text1;
    QString text2;

    NodeOp() = default;
    NodeOp(int k, std::vector<int> b, std::vector<int> a) : kind(k), before(std::move(b)), after(std::move(a)) {}
    NodeOp(QString t1, QString t2) : kind(7), text1(std::move(t1)), text2(std::move(t2)) {}
};

// Base of everything drawn on a board page. The board drives a node through
// MouseStart/MouseMove/MouseEnd, paints it with Draw (or LiveDraw while the
// pencil is dragged), and pages undo and redo it through its own stacks.
// It keeps what every node has: settings, the drag rectangle and the
// undo records; strokes and shapes add theirs in NodeBase_Pen and
// NodeBase_Graph.
class NodeBase {
public:
    NodeBase() = default;
    // A node that goes away is no longer the selection.
    virtual ~NodeBase();
    NodeBase(const NodeBase&) = delete;
    NodeBase& operator=(const NodeBase&) = delete;

    virtual void SetType(int value) { type = value; }
    virtual int GetType() const { return type; }
    virtual void SetWidth(int value) { width = value; }
    virtual int GetWidth() const { return width; }
    virtual void SetColor(COLORREF value) { color = value; }
    virtual COLORREF GetColor() const { return color; }
    virtual void SetString(QString value) { text = std::move(value); }
    virtual QString GetString() const { return text; }
    // Font and colour of a text; other nodes ignore them.
    virtual void SetFont(const LOGFONTW& font) {}
    virtual void SetTextColor(COLORREF value) {}

    virtual void Draw(QPainter& p, const DrawContext& ctx) {}
    // Paints what is new since the last call straight onto the target and
    // adds the painted area to *dirty. 1 when the node paints itself live.
    virtual int LiveDraw(QPainter& p, const DrawContext& ctx, QRect* dirty) { return 0; }
    // The area Draw may paint, for partial repaints; empty when unknown.
    virtual QRect Bounds() const { return {}; }
    // True when Draw reads only this node and may run beside other nodes'
    // Draw on other threads (each on its own part of the picture).
    virtual bool DrawsConcurrently() const { return false; }
    // A number that changes whenever what Draw paints may change, so that a
    // picture it was drawn into can be kept; 0 when the node cannot tell
    // (it is then drawn again at every repaint of its area).
    virtual unsigned long long LookKey() const { return 0; }

    virtual int MouseStart(int x, int y);
    virtual int MouseMove(int x, int y);
    virtual int MouseEnd(int x, int y);
    virtual int DblClick(int x, int y) { return 0; }

    // Takes back the last step, or does the last step taken back again
    // (through ApplyStep).
    virtual void Undo();
    virtual void Redo();
    virtual void ClearRedo() { redoOps.clear(); }
    virtual void Delete();
    virtual void Deselect();
    virtual void LeavePage() {}
    virtual void Offset(int dx, int dy, bool update);
    virtual int HitTest(int x, int y) { return 0; }
    virtual void Discard() {}
    virtual void UpdateGeometry() {}
    // What a node reads of its board when it is made, before its settings:
    // the screen the board covers. Nothing by default.
    virtual void SetContext(const DrawContext& ctx) {}
    // Size at which a picture node is placed; (0, 0) for every other node.
    virtual QSize GetDisplaySize() const { return {}; }
    // True when the board keeps following the node in its page after its
    // release, so that a double click reaches it (a text).
    virtual bool StaysCurrentInPage() const { return false; }
    // After a release: a node this one drew beside itself (the compasses'
    // arc), made with `text`, for the page to take; null for most nodes.
    virtual std::unique_ptr<NodeBase> TakeDrawn(const QString& text) { return nullptr; }

    // Reports to the selection of a board from now on: a mouse operation on
    // the node makes it that board's selection.
    void Join(Selection* selection) { selection_ = selection; }
    bool Selected() const { return selection_ && selection_->Node() == this; }

    int type = 1;
    int width = 0;
    COLORREF color = 0;
    int state = -999;
    bool hidden = false;
    QString text;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool pressed = false;
    QPoint dragStart;
    QPoint dragLast;
    std::vector<NodeOp> undoOps;
    std::vector<NodeOp> redoOps;

protected:
    // Makes the node its board's selection, or no longer the selection.
    void SelectSelf()
    {
        if (selection_)
            selection_->Set(this);
    }
    void Unselect()
    {
        if (Selected())
            selection_->Clear();
    }
    // The look of the fields every node has: type, width, colour, the drag
    // rectangle and the area Draw may paint.
    void AddBaseLook(LookHash& h) const;
    // Puts the node as it was before the step (undo) or after it. A subclass
    // applies what its own records hold, then calls its base.
    virtual void ApplyStep(const NodeOp& op, bool undo);

private:
    // Applies the last step of `from` and moves it onto `to`.
    void Replay(std::vector<NodeOp>& from, std::vector<NodeOp>& to, bool undo);

    Selection* selection_ = nullptr;
};

// Shapes picked by their hit region: a hit grabs the shape for moving.
// Shapes that turn keep their angle here (undo record kind 4).
class NodeBase_Graph : public NodeBase {
public:
    int MouseStart(int x, int y) override;
    int HitTest(int x, int y) override;
    // Known once the shape is finished (it then draws only from its fields).
    unsigned long long LookKey() const override;

    // Hit-region builders; each replaces `region`.
    void LineRegion(int ax, int ay, int bx, int by, int w);
    void RingRegion(int left, int top, int right, int bottom, int unused = 0);
    void PolygonRegion(const QPoint* pts, int count);
    void RectRegion(int ax, int ay, int bx, int by);
    void EllipseRegion(int ax, int ay, int bx, int by);
    // The band of LineRegion as a region, for unions.
    static QRegion LineBand(int ax, int ay, int bx, int by, int w);

    int angle = 0;
    int startAngle = 0;
    std::optional<QRegion> region;

protected:
    void ApplyStep(const NodeOp& op, bool undo) override;
};

// The shapes' pen: opaque, `width` pixels, round caps.
QPen ShapePen(COLORREF c, int width, Qt::PenJoinStyle join = Qt::MiterJoin);
// The rectangle spanned by two points, grown by half a pen and a margin.
QRect SpanBounds(QPoint a, QPoint b, int width);
// Outlines the rectangle (or its inscribed ellipse) spanned by two points with
// the pen, antialiased and unfilled: a point while they are one, a line while
// the rectangle has no area.
void DrawSpanned(QPainter& p, const QPen& pen, QPoint a, QPoint b, bool ellipse);

// Opaque colour of a COLORREF.
QColor ToQColor(COLORREF c);
