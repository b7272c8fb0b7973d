/*
 * Draws small symbols as vector strokes, picked by a text key. DrawGlyph lays a 24-unit grid over
 * the target box, sets a default pen and brush and walks a chain of keys, where a branch often
 * changes the pen or brush halfway so that just its later shapes get them. The helpers above it
 * draw arrows, bent arrows and the pencil. Pen, brush, font and render hint stay changed on the
 * painter afterwards, so a caller that goes on drawing must save and restore it. The result tells
 * whether the key was known.
 */
#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Round caps and joins let separate lines that meet in a point look like one stroke, which many
// glyphs below rely on.
QPen Stroke(const QColor& c, qreal w)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Arrow(QPainter& p, QPointF from, QPointF to, qreal head)
{
    p.drawLine(from, to);
    // The angle is taken in painter coordinates, where y grows downwards, so no sign has to be
    // turned. The wings run back from the tip, 0.5 radians to each side: for an arrow to the right
    // with head 4 they end 3.5 to the left of the tip and 1.9 below and above it.
    const qreal a = qAtan2(to.y() - from.y(), to.x() - from.x());
    p.drawLine(to, to - QPointF(qCos(a - 0.5) * head, qSin(a - 0.5) * head));
    p.drawLine(to, to - QPointF(qCos(a + 0.5) * head, qSin(a + 0.5) * head));
}

void CurvedArrow(QPainter& p, const QRectF& b, bool left)
{
    const QPointF c = b.center();
    const qreal r = b.width() * 0.32;
    QPainterPath path;
    // The circle's centre lies 0.4 r below the box's centre, since only its upper part is drawn
    // and would otherwise sit too high.
    const QRectF arc(c.x() - r, c.y() - r * 0.6, 2 * r, 2 * r);
    if (left) {
        path.arcMoveTo(arc, 20);
        // Path angles are in degrees and run counter-clockwise from three o'clock: 20 plus 160
        // ends at 180, the leftmost point. The other branch goes clockwise from 160 to 0, the
        // rightmost.
        path.arcTo(arc, 20, 160);
    } else {
        path.arcMoveTo(arc, 160);
        path.arcTo(arc, 160, -160);
    }
    p.drawPath(path);
    // The arc's end is the arrow's tip, so the direction of the sweep above decides where the
    // wings go.
    const QPointF end = path.currentPosition();
    const qreal s = r * 0.55;
    p.drawLine(end, end + QPointF(left ? -s * 0.2 : s * 0.2, s * 0.9));
    p.drawLine(end, end + QPointF(left ? s * 0.9 : -s * 0.9, s * 0.2));
}

void Pencil(QPainter& p, const QRectF& b, const QColor& fg, const QColor& tip)
{
    p.save();
    p.translate(b.center());
    // The pencil is built lying along the x axis; a negative angle turns it counter-clockwise, so
    // the tip points to the upper right.
    p.rotate(-45);
    // Half the length and half the thickness. In a box 24 wide they are 10.08 and 2.64: the body
    // runs from -10.08 to 5.04 and the tip from there to 10.08.
    const qreal l = b.width() * 0.42, w = b.width() * 0.11;
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(-l, -w, 1.5 * l, 2 * w));
    QPainterPath t;
    t.moveTo(0.5 * l, -w);
    t.lineTo(l, 0);
    t.lineTo(0.5 * l, w);
    t.closeSubpath();
    p.setBrush(tip);
    p.drawPath(t);
    // Brings back the caller's brush as well as the position and rotation.
    p.restore();
    (void)fg;
}

} // namespace

bool DrawGlyph(QPainter& p, const QString& key, const QRectF& b, const QColor& fg, const QColor& accent)
{
    // The width sets the unit for both axes, so shapes are never stretched. In a box 48 wide u is
    // 2 and at(12, 12) lies 24 pixels from the left and the top; in a box that is not square the
    // grid does not fit the height.
    const qreal u = b.width() / 24.0; // one unit of a 24-unit grid
    auto at = [&](qreal x, qreal y) { return QPointF(b.left() + x * u, b.top() + y * u); };
    auto rc = [&](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(b.left() + x * u, b.top() + y * u, w * u, h * u);
    };
    p.setRenderHint(QPainter::Antialiasing);
    // The lower bound keeps lines visible in small boxes: 24 pixels give 1.8, while 16 would give
    // 1.2 and get 1.3. Branches that set their own pen go without this bound.
    p.setPen(Stroke(fg, qMax<qreal>(1.3, 1.8 * u)));
    p.setBrush(Qt::NoBrush);
    // Any spelling of the key matches, but the literals below must be lower case to be reached.
    const QString k = key.toLower();

    if (k == "record" || k == "reckeepup") {
        p.setPen(Stroke(fg, 1.5 * u));
        p.drawEllipse(rc(3, 3, 18, 18));
        // The inner sign has no outline, so it keeps its exact size, and its fixed colour does not
        // follow fg.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0x4A, 0x4A));
        if (k == "record") {
            p.drawEllipse(rc(7, 7, 10, 10));
        } else {
            // The path may stay open: filling closes it, and without a pen the missing edge does
            // not show.
            QPainterPath t;
            t.moveTo(at(9, 7));
            t.lineTo(at(18, 12));
            t.lineTo(at(9, 17));
            p.drawPath(t);
        }
    } else if (k == "recpause") {
        p.setPen(Stroke(fg, 1.5 * u));
        p.drawEllipse(rc(3, 3, 18, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0xB4, 0x3C));
        // The bars cover 8.5 to 11 and 13 to 15.5, even on both sides of the middle at 12.
        p.drawRect(rc(8.5, 7.5, 2.5, 9));
        p.drawRect(rc(13, 7.5, 2.5, 9));
    } else if (k == "recstop") {
        p.setPen(Stroke(fg, 1.5 * u));
        p.drawEllipse(rc(3, 3, 18, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0x4A, 0x4A));
        p.drawRoundedRect(rc(8, 8, 8, 8), u, u);
    } else if (k == "zoom" || k == "recover") {
        p.drawEllipse(rc(3, 3, 13, 13));
        p.drawLine(at(14, 14), at(21, 21));
        p.drawLine(at(6.5, 9.5), at(12.5, 9.5));
        // Both keys share the lens with a minus in it; the upright stroke turns that into a plus.
        if (k == "zoom")
            p.drawLine(at(9.5, 6.5), at(9.5, 12.5));
    } else if (k == "web" || k == "myvideo") {
        p.drawEllipse(rc(3, 3, 18, 18));
        // The narrow ellipse inside the circle reads as a meridian and makes a globe of it.
        p.drawEllipse(rc(8, 3, 8, 18));
        p.drawLine(at(3, 12), at(21, 12));
    } else if (k == "videoedit" || k == "cut") {
        p.drawEllipse(rc(3, 14, 6, 6));
        p.drawEllipse(rc(15, 14, 6, 6));
        p.drawLine(at(8, 15), at(18, 3));
        p.drawLine(at(16, 15), at(6, 3));
    } else if (k == "imagedevice" || k == "camera") {
        p.drawRoundedRect(rc(2, 7, 15, 11), 2 * u, 2 * u);
        // Left open at x = 17, where the right edge of the body already closes it.
        QPainterPath t;
        t.moveTo(at(17, 11));
        t.lineTo(at(22, 8));
        t.lineTo(at(22, 17));
        t.lineTo(at(17, 14));
        p.drawPath(t);
        // Set only now, so that the lens alone is filled and the body and its side piece stay
        // outlines.
        p.setBrush(accent);
        p.drawEllipse(rc(7, 10, 5, 5));
    } else if (k == "undo" || k == "redo") {
        CurvedArrow(p, b, k == "undo");
    } else if (k == "pre" || k == "next") {
        const bool pre = k == "pre";
        p.drawRoundedRect(rc(4, 3, 16, 18), 2 * u, 2 * u);
        QPainterPath t;
        // One chevron serves both keys: its tip lies at 9 for pre and at 15 for next, and with no
        // brush the open path stays a line.
        t.moveTo(at(pre ? 14 : 10, 8));
        t.lineTo(at(pre ? 9 : 15, 12));
        t.lineTo(at(pre ? 14 : 10, 16));
        p.drawPath(t);
    } else if (k == "pen" || k == "pencil") {
        Pencil(p, b, fg, accent);
    } else if (k == "mask" || k == "flour") {
        // A broad stroke in fixed yellow, whatever fg and accent are.
        p.setPen(Stroke(QColor(0xFF, 0xE0, 0x40), 5 * u));
        p.drawLine(at(5, 17), at(19, 7));
    } else if (k == "dash" || k == "dashline") {
        QPen pen = Stroke(fg, 2 * u);
        // Dash lengths count in pen widths: at 2 units the dash is 4 and the gap 3 units long. The
        // round caps take 1 unit from each end of the gap, so 1 unit of it stays visible.
        pen.setDashPattern({2, 1.5});
        p.setPen(pen);
        p.drawLine(at(4, 19), at(20, 5));
    } else if (k == "brush") {
        QPainterPath s;
        s.moveTo(at(4, 18));
        // The first control point pulls the curve up and the second pulls it down, which gives the
        // wave.
        s.cubicTo(at(9, 6), at(14, 22), at(20, 6));
        p.setPen(Stroke(fg, 2.6 * u));
        p.drawPath(s);
    } else if (k == "erase" || k == "eraser" || k == "point") {
        p.save();
        // Moves the origin to the centre, so that the turn below is around the middle of the box.
        p.translate(b.center());
        p.rotate(-40);
        p.drawRoundedRect(QRectF(-8 * u, -4.5 * u, 16 * u, 9 * u), 1.5 * u, 1.5 * u);
        p.setBrush(accent);
        // Lies over the left 6 of the 16 units and shares that edge, so it must be drawn second to
        // show as the coloured end.
        p.drawRoundedRect(QRectF(-8 * u, -4.5 * u, 6 * u, 9 * u), 1.5 * u, 1.5 * u);
        p.restore();
    } else if (k == "area") {
        QPen pen = Stroke(fg, 1.5 * u);
        pen.setDashPattern({2, 2});
        p.setPen(pen);
        p.drawRect(rc(3, 3, 18, 18));
        // A solid pen again, otherwise the inner shape would be dashed like the frame.
        p.setPen(Stroke(fg, 1.8 * u));
        p.setBrush(accent);
        p.drawRoundedRect(rc(8, 9, 9, 6), u, u);
    } else if (k == "clear" || k == "delete") {
        p.drawRect(rc(6, 7, 12, 14));
        p.drawLine(at(4, 7), at(20, 7));
        p.drawLine(at(10, 4), at(14, 4));
        p.drawLine(at(10, 11), at(10, 17));
        p.drawLine(at(14, 11), at(14, 17));
    } else if (k == "graph") {
        p.drawEllipse(rc(3, 3, 11, 11));
        // The filled square comes second because it is meant to lie over the circle where both
        // cover 10 to 14.
        p.setBrush(accent);
        p.drawRect(rc(10, 10, 11, 11));
    } else if (k == "line") {
        p.drawLine(at(4, 20), at(20, 4));
    } else if (k == "circle") {
        p.drawEllipse(rc(3, 3, 18, 18));
    } else if (k == "rect") {
        p.drawRect(rc(3, 5, 18, 14));
    } else if (k == "trigon") {
        QPainterPath t;
        t.moveTo(at(12, 3));
        t.lineTo(at(21, 20));
        t.lineTo(at(3, 20));
        t.closeSubpath();
        p.drawPath(t);
    } else if (k == "arrowhead") {
        Arrow(p, at(4, 20), at(20, 4), 6 * u);
    } else if (k == "cylinder") {
        p.drawEllipse(rc(5, 3, 14, 5));
        p.drawLine(at(5, 5.5), at(5, 18.5));
        p.drawLine(at(19, 5.5), at(19, 18.5));
        // drawArc counts in sixteenths of a degree. Half a turn counter-clockwise from nine
        // o'clock is the lower half, whose ends meet the side lines at y = 18.5.
        p.drawArc(rc(5, 16, 14, 5), 180 * 16, 180 * 16);
    } else if (k == "cublic") {
        p.drawRect(rc(3, 8, 13, 13));
        // The back of the box is the front face shifted by 5 units to the right and up; the hidden
        // edges are left out.
        p.drawLine(at(3, 8), at(8, 3));
        p.drawLine(at(16, 8), at(21, 3));
        p.drawLine(at(16, 21), at(21, 16));
        p.drawLine(at(8, 3), at(21, 3));
        p.drawLine(at(21, 3), at(21, 16));
    } else if (k == "teachtool" || k == "ruler") {
        p.save();
        p.translate(b.center());
        p.rotate(-45);
        p.drawRect(QRectF(-10 * u, -3.5 * u, 20 * u, 7 * u));
        // Gives marks at -7, -4, -1, 2 and 5. The even ones reach the middle line and the odd ones
        // stop 1 unit short of it; a negative odd number has the remainder -1, which counts as
        // true too.
        for (int i = -7; i <= 7; i += 3)
            p.drawLine(QPointF(i * u, -3.5 * u), QPointF(i * u, (i % 2 ? -1 : 0) * u));
        p.restore();
    } else if (k == "protractor") {
        // The circle's centre is at y = 16, so the upper half stands exactly on the base line
        // drawn next.
        p.drawArc(rc(2, 6, 20, 20), 0, 180 * 16);
        p.drawLine(at(2, 16), at(22, 16));
        p.drawLine(at(12, 16), at(17, 9));
    } else if (k == "30tricorn" || k == "45tricorn") {
        QPainterPath t;
        t.moveTo(at(4, 20));
        t.lineTo(at(20, 20));
        // Legs of 16 and 16 units make the 45 degree triangle. The other has an upright leg of 12,
        // which only makes it look flatter and is not true to its angle.
        t.lineTo(at(4, k.startsWith("30") ? 8 : 4));
        t.closeSubpath();
        p.drawPath(t);
    } else if (k == "compasses") {
        p.drawEllipse(rc(10.5, 2, 3, 3));
        p.drawLine(at(11, 5), at(5, 21));
        p.drawLine(at(13, 5), at(19, 21));
        // At y = 14 the left leg is at 11 - 6 * 9 / 16, about 7.6, so the bar meets the legs; it
        // has to move with them.
        p.drawLine(at(7.5, 14), at(16.5, 14));
    } else if (k == "material") {
        QPainterPath f;
        f.moveTo(at(2, 6));
        f.lineTo(at(9, 6));
        // The slope from y = 6 to y = 8 forms the tab of the folder.
        f.lineTo(at(11, 8));
        f.lineTo(at(22, 8));
        f.lineTo(at(22, 20));
        f.lineTo(at(2, 20));
        f.closeSubpath();
        p.drawPath(f);
        p.drawLine(at(2, 11), at(22, 11));
    } else if (k == "inset" || k == "upload") {
        p.drawRoundedRect(rc(3, 3, 18, 18), 2 * u, 2 * u);
        if (k == "inset") {
            p.drawLine(at(12, 7), at(12, 17));
            p.drawLine(at(7, 12), at(17, 12));
        } else {
            Arrow(p, at(12, 17), at(12, 7), 4 * u);
        }
    } else if (k == "text" || k == "font") {
        QFont f(QStringLiteral("DejaVu Serif"));
        // The letter scales with the box, 18 pixels high in one 24 wide. It is centred in the box
        // itself, not on the grid.
        f.setPixelSize(qRound(18 * u));
        f.setBold(true);
        p.setFont(f);
        p.setPen(fg);
        p.drawText(b, Qt::AlignCenter, QStringLiteral("T"));
    } else if (k == "bgset" || k == "cover") {
        p.drawRoundedRect(rc(2, 4, 20, 16), 1.5 * u, 1.5 * u);
        QPainterPath m;
        m.moveTo(at(4, 18));
        m.lineTo(at(10, 10));
        m.lineTo(at(14, 15));
        m.lineTo(at(16, 12));
        m.lineTo(at(20, 18));
        p.drawPath(m);
        // The path above is already drawn, so the brush fills just the small disc.
        p.setBrush(accent);
        p.drawEllipse(rc(15, 6, 3.5, 3.5));
    } else if (k == "move" || k == "roam") {
        // The four arrows start in the middle and are 9.5 units long, each with its own head.
        Arrow(p, at(12, 12), at(12, 2.5), 3.5 * u);
        Arrow(p, at(12, 12), at(12, 21.5), 3.5 * u);
        Arrow(p, at(12, 12), at(2.5, 12), 3.5 * u);
        Arrow(p, at(12, 12), at(21.5, 12), 3.5 * u);
    } else if (k == "tool") {
        // i % 2 is the column and i / 2 the row: i = 3 puts the last square at (13, 13).
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(rc(3 + (i % 2) * 10, 3 + (i / 2) * 10, 8, 8), 1.5 * u, 1.5 * u);
    } else if (k == "whiteboard") {
        p.drawRect(rc(2, 3, 20, 14));
        p.drawLine(at(12, 17), at(8, 22));
        p.drawLine(at(12, 17), at(16, 22));
        // Changed after the board and its legs, so that only the line on the board has the accent
        // colour.
        p.setPen(Stroke(accent, 1.5 * u));
        p.drawLine(at(5, 13), at(10, 8));
        p.drawLine(at(10, 8), at(13, 11));
    } else if (k == "desk") {
        p.drawRoundedRect(rc(2, 3, 20, 14), 1.5 * u, 1.5 * u);
        p.drawLine(at(12, 17), at(12, 21));
        p.drawLine(at(7, 21), at(17, 21));
    } else if (k == "back" || k == "logout" || k == "out") {
        p.drawLine(at(14, 3), at(20, 3));
        p.drawLine(at(20, 3), at(20, 21));
        p.drawLine(at(20, 21), at(14, 21));
        // The frame is open on the left, and the arrow leaves through that side.
        Arrow(p, at(16, 12), at(3, 12), 5 * u);
    } else if (k == "ppt") {
        p.drawRect(rc(2, 3, 20, 14));
        // Set after the screen's rectangle, which would otherwise be filled and hide the triangle.
        p.setBrush(accent);
        QPainterPath t;
        t.moveTo(at(10, 7));
        t.lineTo(at(15, 10));
        t.lineTo(at(10, 13));
        t.closeSubpath();
        p.drawPath(t);
        p.drawLine(at(12, 17), at(12, 21));
    } else if (k == "color" || k == "usercolor") {
        const QColor cs[] = {QColor(0xF0, 0x4A, 0x4A), QColor(0xF0, 0xC0, 0x3C), QColor(0x4C, 0xC0, 0x6A),
                             QColor(0x3D, 0xA5, 0xF4)};
        // The four dots carry their own colours; neither fg nor accent shows in this glyph.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(cs[i]);
            p.drawEllipse(rc(4 + (i % 2) * 9, 4 + (i / 2) * 9, 7, 7));
        }
    } else if (k == "mouse" || k == "choose") {
        QPainterPath t;
        t.moveTo(at(6, 2));
        t.lineTo(at(6, 19));
        t.lineTo(at(10, 15));
        t.lineTo(at(13, 21));
        t.lineTo(at(15.5, 20));
        t.lineTo(at(12.5, 14));
        t.lineTo(at(18, 14));
        t.closeSubpath();
        p.drawPath(t);
    } else if (k == "setting" || k == "set") {
        p.drawEllipse(rc(8, 8, 8, 8));
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            // Eight spokes, 45 degrees apart, run from radius 6 to 9 around the box's centre. The
            // ring of radius 4 is centred on grid point (12, 12), which is the same place only in
            // a square box.
            p.drawLine(b.center() + QPointF(qCos(a), qSin(a)) * 6 * u, b.center() + QPointF(qCos(a), qSin(a)) * 9 * u);
        }
    } else if (k == "help") {
        p.drawEllipse(rc(3, 3, 18, 18));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(qRound(13 * u));
        f.setBold(true);
        p.setFont(f);
        p.drawText(b, Qt::AlignCenter, QStringLiteral("?"));
    } else if (k == "feedback") {
        p.drawRoundedRect(rc(3, 4, 18, 12), 2 * u, 2 * u);
        // The two lines of the tail start and end on the bubble's lower edge at y = 16.
        p.drawLine(at(8, 16), at(7, 21));
        p.drawLine(at(7, 21), at(12, 16));
    } else if (k == "login") {
        p.drawEllipse(rc(8, 3, 8, 8));
        // Only the upper half is drawn, with its ends at y = 20, so the box may reach down to 27
        // without leaving the grid.
        p.drawArc(rc(4, 13, 16, 14), 0, 180 * 16);
    } else if (k == "clock") {
        p.drawEllipse(rc(3, 3, 18, 18));
        p.drawLine(at(12, 12), at(12, 6));
        p.drawLine(at(12, 12), at(16, 14));
    } else if (k == "calc") {
        p.drawRoundedRect(rc(5, 2, 14, 20), 2 * u, 2 * u);
        p.drawRect(rc(8, 5, 8, 4));
        // With round caps a point becomes a dot as wide as the pen. The dots stand in columns 9,
        // 12 and 15 and rows 13 and 17.
        for (int i = 0; i < 6; ++i)
            p.drawPoint(at(9 + (i % 3) * 3, 13 + (i / 3) * 4));
    } else if (k == "spotlight") {
        // The half-transparent disc goes first, so that the opaque core stands out on top of it.
        p.setBrush(QColor(0xFF, 0xE0, 0x40, 90));
        p.drawEllipse(rc(3, 3, 18, 18));
        p.setBrush(QColor(0xFF, 0xE0, 0x40));
        p.drawEllipse(rc(8, 8, 8, 8));
    } else if (k == "curtain") {
        p.drawLine(at(2, 3), at(22, 3));
        // Each half is open at the top, where the rail at y = 3 closes it. The second half mirrors
        // the first about x = 12 (3 and 21, 5 and 19, 10 and 14), so a change to one needs the
        // other.
        QPainterPath c;
        c.moveTo(at(3, 3));
        c.quadTo(at(5, 14), at(3, 21));
        c.lineTo(at(10, 21));
        c.quadTo(at(9, 10), at(11, 3));
        p.drawPath(c);
        QPainterPath d;
        d.moveTo(at(21, 3));
        d.quadTo(at(19, 14), at(21, 21));
        d.lineTo(at(14, 21));
        d.quadTo(at(15, 10), at(13, 3));
        p.drawPath(d);
    } else if (k == "caperea" || k == "capfull") {
        QPen pen = Stroke(fg, 1.8 * u);
        p.setPen(pen);
        // Both frames have their centre at (12, 12), so the dot at the end stays in place and only
        // the corners move.
        const QRectF r = k == "capfull" ? rc(2, 4, 20, 16) : rc(5, 6, 14, 12);
        const qreal c = 5 * u;
        for (int i = 0; i < 4; ++i) {
            const QPointF corner = i == 0   ? r.topLeft()
                                   : i == 1 ? r.topRight()
                                   : i == 2 ? r.bottomRight()
                                            : r.bottomLeft();
            // The signs turn both arms inwards: at the bottom right, i = 2, they are -1 and -1, so
            // the arms go left and up.
            const qreal sx = (i == 1 || i == 2) ? -1 : 1, sy = i >= 2 ? -1 : 1;
            p.drawLine(corner, corner + QPointF(sx * c, 0));
            p.drawLine(corner, corner + QPointF(0, sy * c));
        }
        p.setBrush(accent);
        p.drawEllipse(QRectF(r.center() - QPointF(2 * u, 2 * u), QSizeF(4 * u, 4 * u)));
    } else if (k == "reaudio" || k == "audio") {
        p.drawRoundedRect(rc(9, 2, 6, 12), 3 * u, 3 * u);
        // The lower half of the ellipse reaches y = 18 at its lowest point, where the stem begins.
        p.drawArc(rc(5, 6, 14, 12), 180 * 16, 180 * 16);
        p.drawLine(at(12, 18), at(12, 22));
    } else if (k == "audiozoom" || k == "noise" || k == "audiodisable") {
        QPainterPath s;
        s.moveTo(at(3, 9));
        s.lineTo(at(7, 9));
        s.lineTo(at(12, 4));
        s.lineTo(at(12, 20));
        s.lineTo(at(7, 15));
        s.lineTo(at(3, 15));
        s.closeSubpath();
        p.drawPath(s);
        if (k == "audiozoom") {
            // From -60 degrees through 120 the arc lies evenly about three o'clock, on the side
            // the speaker opens to.
            p.drawArc(rc(10, 7, 8, 10), -60 * 16, 120 * 16);
            p.drawArc(rc(10, 4, 12, 16), -60 * 16, 120 * 16);
        } else {
            // Noise and audiodisable look the same: the speaker with a cross beside it.
            p.drawLine(at(15, 9), at(21, 15));
            p.drawLine(at(21, 9), at(15, 15));
        }
    } else if (k == "merge") {
        p.drawRect(rc(2, 7, 8, 10));
        p.drawRect(rc(14, 7, 8, 10));
        p.drawLine(at(10, 12), at(14, 12));
    } else if (k == "water") {
        QPainterPath d;
        d.moveTo(at(12, 3));
        // The control points at y = 21 make the curve level at the bottom, so both halves join
        // smoothly there, while the top stays pointed. The second half mirrors the first about x =
        // 12.
        d.cubicTo(at(4, 13), at(6, 21), at(12, 21));
        d.cubicTo(at(18, 21), at(20, 13), at(12, 3));
        p.drawPath(d);
    } else if (k == "scale") {
        p.drawRect(rc(3, 9, 12, 12));
        // Starts inside the square and ends beyond its upper right corner.
        Arrow(p, at(11, 13), at(21, 3), 5 * u);
    } else if (k == "transcode") {
        Arrow(p, at(4, 8), at(20, 8), 4 * u);
        Arrow(p, at(20, 16), at(4, 16), 4 * u);
    } else if (k == "gpy") {
        p.drawLine(at(4, 21), at(20, 21));
        p.drawLine(at(12, 21), at(12, 8));
        p.drawLine(at(12, 8), at(18, 4));
        p.drawRect(rc(15, 3, 6, 4));
        p.drawRect(rc(5, 14, 14, 4));
    } else if (k == "show") {
        for (int i = 0; i < 3; ++i)
            p.drawLine(at(5, 6 + i * 6), at(19, 6 + i * 6));
    } else if (k == "menu") {
        // Differs from show in spacing alone: the lines lie at 5, 12 and 19 instead of 6, 12 and
        // 18.
        for (int i = 0; i < 3; ++i)
            p.drawLine(at(5, 5 + i * 7), at(19, 5 + i * 7));
    } else if (k == "min") {
        p.drawLine(at(5, 14), at(19, 14));
    } else if (k == "close" || k == "titleclose" || k == "no" || k == "big_close") {
        p.drawLine(at(6, 6), at(18, 18));
        p.drawLine(at(18, 6), at(6, 18));
    } else if (k == "yes") {
        p.drawLine(at(4, 12), at(10, 18));
        p.drawLine(at(10, 18), at(20, 6));
    } else if (k == "save") {
        p.drawRoundedRect(rc(3, 3, 18, 18), 1.5 * u, 1.5 * u);
        p.drawRect(rc(7, 3, 10, 6));
        p.drawRect(rc(7, 13, 10, 8));
    } else if (k == "full") {
        Arrow(p, at(12, 12), at(3, 3), 4 * u);
        Arrow(p, at(12, 12), at(21, 3), 4 * u);
        Arrow(p, at(12, 12), at(3, 21), 4 * u);
        Arrow(p, at(12, 12), at(21, 21), 4 * u);
    } else {
        // Nothing has been drawn, but the pen, brush and render hint set at the top are changed
        // already.
        return false;
    }
    return true;
}
