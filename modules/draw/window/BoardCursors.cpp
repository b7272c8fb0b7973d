/*
 * Turns a style number into a mouse cursor in two steps: the style picks a cursor id, and the id
 * picks a hot spot and a drawing made in code. Several styles share an id and so share one cached
 * cursor. Drawings are placed relative to the hot spot, so picture and click point stay together
 * when one is moved.
 */
#include "BoardCursors.h"

#include <QPainter>
#include <QPixmap>

#include <map>

// Two results are not ids of drawings: CursorForStyle answers 0 with the pointing hand and -1, for
// an unlisted style, with the plain arrow.
int CursorIdForStyle(int style)
{
    switch (style) {
    case 0:
    case 17:
    case 18:
    case 19:
    case 20:
    case 23:
    case 24:
        return 0;
    case 1:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        return 301;
    case 4:
        return 302;
    case 3:
        return 303;
    case 2:
        return 304;
    case 5:
        return 305;
    case 6:
        return 306;
    case 25:
        return 307;
    case 22:
        return 308;
    default:
        return -1;
    }
}

// Points are in pixels from the top left of the 32 by 32 picture, and moving one also moves the
// drawing, which may then be cut off at the edge.
QPoint CursorHotSpot(int id)
{
    switch (id) {
    case 301:
        return {5, 28};
    case 302:
    case 303:
    case 304:
        return {4, 28};
    case 305:
        return {6, 25};
    case 306:
        return {8, 23};
    case 307:
        return {10, 6};
    case 308:
        return {16, 16};
    default:
        return {0, 0};
    }
}

namespace {
QPixmap DrawCursor(int id)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF hot = CursorHotSpot(id);
    QPen outline(Qt::black, 1.5);
    p.setPen(outline);
    switch (id) {
    case 305: // point eraser: a small block
    case 306: // area eraser: a larger block
        p.setBrush(Qt::white);
        // The lower left corner sits on the hot spot: for 305 at (6, 25) the block spans x 6 to 20
        // and y 15 to 25.
        p.drawRect(QRectF(hot.x(), hot.y() - (id == 305 ? 10 : 14), id == 305 ? 14 : 18, id == 305 ? 10 : 14));
        break;
    case 307: // area selection: a cross with a dashed box
        p.drawLine(hot - QPointF(6, 0), hot + QPointF(6, 0));
        p.drawLine(hot - QPointF(0, 6), hot + QPointF(0, 6));
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(QRectF(hot + QPointF(4, 4), QSizeF(16, 16)));
        break;
    case 308: // text: an I-beam
        p.drawLine(hot - QPointF(0, 10), hot + QPointF(0, 10));
        p.drawLine(hot - QPointF(4, 10), hot + QPointF(4, -10));
        p.drawLine(hot + QPointF(-4, 10), hot + QPointF(4, 10));
        break;
    default: { // pens: a slanted body with its tip on the hot spot
        const QColor body = id == 303 ? QColor(255, 230, 0) : id == 304 ? QColor(80, 80, 80) : QColor(250, 250, 250);
        QPolygonF pen;
        // From a hot spot of (4, 28) the body reaches up to (24, 2) and right to (28, 6), just
        // inside the picture.
        pen << hot << hot + QPointF(4, -10) << hot + QPointF(20, -26) << hot + QPointF(24, -22) << hot + QPointF(8, -6);
        p.setBrush(body);
        p.drawPolygon(pen);
        if (id == 302) {
            p.setPen(QPen(Qt::black, 1, Qt::DashLine));
            p.drawLine(hot + QPointF(6, -8), hot + QPointF(22, -24));
        }
        break;
    }
    }
    return pm;
}
} // namespace

QCursor CursorForStyle(int style)
{
    const int id = CursorIdForStyle(style);
    if (id == 0)
        return QCursor(Qt::PointingHandCursor);
    if (id < 0)
        return QCursor(Qt::ArrowCursor);
    // Never destroyed: a cursor freed after the application ends would touch a gone platform.
    static auto* cache = new std::map<int, QCursor>();
    // Each id is drawn on first use only: styles 1 and 8 both give 301, so the second finds the
    // first one's cursor.
    auto it = cache->find(id);
    if (it == cache->end()) {
        const QPoint hot = CursorHotSpot(id);
        it = cache->emplace(id, QCursor(DrawCursor(id), hot.x(), hot.y())).first;
    }
    return it->second;
}
