#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QRegion>

#include <optional>
#include <vector>

#include "NodeBase.h"
#include "TeachGeometry.h"

// Base of the measuring tools on the board (ruler, protractor, set squares,
// compasses): a tool stands on its start and end point, is moved by its
// body, turned and stretched about its start by the rotate handle on its
// end point (undo record kind 2: end point before and after), and removed by
// its close icon. Subclasses compute their outline and regions in
// UpdateGeometry and paint in Draw.
class NodeBase_Teach : public NodeBase {
public:
    NodeBase_Teach();

    int MouseStart(int x, int y) override;
    int MouseMove(int x, int y) override;
    int MouseEnd(int x, int y) override;
    // 3 on the close icon, else 2 on the rotate handle, else 1 on the body;
    // a hidden tool answers 0. The answer becomes the state.
    int HitTest(int x, int y) override;

    // Start and end coincide: nothing is drawn and the body is not hit.
    bool Empty() const { return x1 == x2 && y1 == y2; }

    // Where the close icon is read from: the program's res/tavDraw/ unless
    // set (tests).
    static void SetIconFolder(const QString& folder);
    static QString IconFolder();

    std::optional<QRegion> region;
    std::optional<QRegion> closeRegion;
    std::optional<QRegion> rotateRegion;
    QImage closeImage; // null when the file is missing: no icon, the region still answers
    QRect closeRect;
    QRect rotateRect;

protected:
    void ApplyStep(const NodeOp& op, bool undo) override;
    // The body region and the icon rectangles and regions; an empty tool
    // loses its body region and keeps the other two.
    void SetRegions(bool empty, const QPolygon& body, const QRect& close, const QRect& rotate);
    // The close icon and the rotate handle, drawn last.
    void DrawDecoration(QPainter& p, const QRect& close, const QRect& rotate) const;
    // The close icon alone.
    void DrawCloseIcon(QPainter& p, const QRect& r) const;
    // A tool with a measuring edge: its scale, its red outline, the decoration.
    void DrawScaledOutline(QPainter& p, const std::vector<teach::Tick>& ticks, const QPolygon& outline,
                           const QRect& close, const QRect& rotate) const;
};

// The colour of the picture the painter draws on at `at` (board pixels);
// all bits set outside the picture or on a device that is not a picture.
QRgb TargetPixel(QPainter& p, QPoint at);
// Red, green and blue complemented, opaque.
QColor InverseOf(QRgb c);
// The tools' label font: "宋体" 16 pixels, regular.
QFont TeachLabelFont();
// Text whose cell's top left stands at `origin`.
void DrawTextCell(QPainter& p, QPoint origin, const QString& text);
// A line through the centres of the pixels at a and b.
void DrawPixelLine(QPainter& p, QPoint a, QPoint b);
// The ticks and labels of a measuring edge, each in the inverse of the
// picture under its end.
void DrawEdgeScale(QPainter& p, const std::vector<teach::Tick>& ticks);
// A polygon from points.
template <class C> QPolygon PolygonOf(const C& pts)
{
    QPolygon poly;
    for (const QPoint& pt : pts)
        poly << pt;
    return poly;
}
