/*
 * Turns drags on a measuring tool's rotate handle into moves of its end point, and supplies the
 * painting helpers that the concrete tools share. HitTest leaves its answer in state and the mouse
 * handlers act on it, so it has to run before a press. It tests the regions last stored by
 * SetRegions, not the current points. Painting goes scale, outline, decoration, and tick colours
 * are read from the image being painted, so they depend on what was drawn earlier.
 */
#include "NodeBase_Teach.h"

#include <QFontMetrics>
#include <QPainter>

#include "NodeType.h"
#include "PathUtil.h"

namespace {
// Built on first use, so a tool made during static initialisation still finds a live string.
QString& IconFolderSetting()
{
    static QString folder;
    return folder;
}
} // namespace

// File names are appended directly, so the folder must end in a slash. Tools already made keep the
// icon they loaded.
void NodeBase_Teach::SetIconFolder(const QString& folder)
{
    IconFolderSetting() = folder;
}

QString NodeBase_Teach::IconFolder()
{
    const QString& f = IconFolderSetting();
    return f.isEmpty() ? GetExeDir() + QStringLiteral("res/tavDraw/") : f;
}

NodeBase_Teach::NodeBase_Teach() : closeImage(IconFolder() + QStringLiteral("TeachClose.png")) {}

int NodeBase_Teach::MouseStart(int x, int y)
{
    if (state == kHitTransform) {
        dragStart = QPoint(x2, y2);
        dragLast = QPoint(x, y);
    }
    return NodeBase::MouseStart(x, y);
}

int NodeBase_Teach::MouseMove(int x, int y)
{
    if (state == kHitTransform) {
        // Moves by the step since the last event, which keeps the pointer's offset from the end
        // point: end 100, press at 103, move to 110 gives 107.
        x2 += x - dragLast.x();
        y2 += y - dragLast.y();
        dragLast = QPoint(x, y);
    }
    return NodeBase::MouseMove(x, y);
}

int NodeBase_Teach::MouseEnd(int x, int y)
{
    if (state == kHitTransform) {
        x2 += x - dragLast.x();
        y2 += y - dragLast.y();
        dragLast = QPoint(x, y);
        // A press on the handle that moved nothing leaves no record.
        if (QPoint(x2, y2) != dragStart)
            undoOps.emplace_back(2, std::vector<int>{dragStart.x(), dragStart.y()}, std::vector<int>{x2, y2});
    }
    return NodeBase::MouseEnd(x, y);
}

void NodeBase_Teach::ApplyStep(const NodeOp& op, bool undo)
{
    // Records hold positions, not distances, so applying one twice gives the same end point.
    const std::vector<int>& end = undo ? op.before : op.after;
    if (op.kind == 2 && end.size() >= 2) {
        x2 = end[0];
        y2 = end[1];
    }
    NodeBase::ApplyStep(op, undo);
}

int NodeBase_Teach::HitTest(int x, int y)
{
    const QPoint pt(x, y);
    if (hidden)
        state = kHitNone;
    else if (closeRegion && closeRegion->contains(pt))
        state = kHitClose;
    else if (rotateRegion && rotateRegion->contains(pt))
        state = kHitTransform;
    else if (region && region->contains(pt))
        state = kHitMove;
    else
        state = kHitNone;
    return state;
}

void NodeBase_Teach::SetRegions(bool empty, const QPolygon& body, const QRect& close, const QRect& rotate)
{
    // Returning before the icons are touched lets a tool shrunk to a point still be closed or
    // stretched where they last stood.
    if (empty) {
        region.reset();
        return;
    }
    region = QRegion(body, Qt::WindingFill);
    // A QRegion made from a rectangle of negative width or height is empty, so the corners are put
    // in order first.
    closeRect = close.normalized();
    rotateRect = rotate.normalized();
    closeRegion = QRegion(closeRect);
    rotateRegion = QRegion(rotateRect);
}

void NodeBase_Teach::DrawCloseIcon(QPainter& p, const QRect& r) const
{
    if (closeImage.width() > 0)
        p.drawImage(QRectF(r), closeImage);
}

void NodeBase_Teach::DrawDecoration(QPainter& p, const QRect& close, const QRect& rotate) const
{
    DrawCloseIcon(p, close);
    const QRectF r(rotate);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
}

void NodeBase_Teach::DrawScaledOutline(QPainter& p, const std::vector<teach::Tick>& ticks, const QPolygon& outline,
                                       const QRect& close, const QRect& rotate) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    DrawEdgeScale(p, ticks);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(outline);
    DrawDecoration(p, close, rotate);
    p.restore();
}

QRgb TargetPixel(QPainter& p, QPoint at)
{
    QPaintDevice* dev = p.device();
    if (!dev || dev->devType() != QInternal::Image)
        return 0xFFFFFFFFu;
    const QImage* img = static_cast<const QImage*>(dev);
    const QPointF d = p.deviceTransform().map(QPointF(at));
    // Floor, not truncation: -0.5 must become -1, outside the image, and not pixel 0.
    const QPoint px(qFloor(d.x()), qFloor(d.y()));
    if (!img->rect().contains(px))
        return 0xFFFFFFFFu;
    return img->pixel(px);
}

QColor InverseOf(QRgb c)
{
    return QColor(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
}

QFont TeachLabelFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(16);
    f.setWeight(QFont::Normal);
    f.setStyle(QFont::StyleNormal);
    return f;
}

void DrawTextCell(QPainter& p, QPoint origin, const QString& text)
{
    // The cell's top left at the origin, where Qt puts the baseline.
    p.drawText(QPointF(origin.x(), origin.y() + QFontMetrics(p.font()).ascent()), text);
}

void DrawPixelLine(QPainter& p, QPoint a, QPoint b)
{
    // Half a pixel in, a smoothed line of width 1 fills one pixel column instead of half-covering
    // two.
    const QPointF centre(0.5, 0.5);
    p.drawLine(QPointF(a) + centre, QPointF(b) + centre);
}

void DrawEdgeScale(QPainter& p, const std::vector<teach::Tick>& ticks)
{
    p.setFont(TeachLabelFont());
    for (const teach::Tick& t : ticks) {
        // Read before the tick is drawn, or the pixel would already hold the tick's own colour.
        const QColor c = InverseOf(TargetPixel(p, t.end));
        p.setPen(QPen(c, 1));
        DrawPixelLine(p, t.base, t.end);
        if (t.label >= 0)
            DrawTextCell(p, t.labelAt, QString::number(t.label));
    }
}
