/*
 * Paints the board's background back over a region or a path, for nodes that erase by covering ink
 * with what lies behind it. Both methods choose between picture and plain colour through
 * hasPicture, and both replace the pixels below instead of blending with them.
 */
#include "DrawContext.h"

#include <QPainter>
#include <QPainterPath>

void DrawContext::PaintBackground(QPainter& p, const QRegion& area) const
{
    if (area.isEmpty())
        return;
    p.save();
    p.setClipRegion(area, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (hasPicture) {
        if (picture && !picture->isNull())
            p.drawImage(QPoint(0, 0), *picture);
    } else {
        p.fillRect(QRect(QPoint(0, 0), screen), QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    }
    p.restore();
}

void DrawContext::FillBackground(QPainter& p, const QPainterPath& area) const
{
    // With hasPicture set but no usable image nothing is painted; the colour does not stand in for
    // it.
    if (hasPicture && (!picture || picture->isNull()))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(Qt::NoPen);
    // The picture is screen-sized: its pixels land 1:1 where they belong.
    if (hasPicture)
        p.fillPath(area, QBrush(*picture));
    else
        p.fillPath(area, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    p.restore();
}
