/*
 * Puts the page background under a region, or hands it out as a brush, from the picture if
 * hasPicture is set and from the colour otherwise.
 */
#include "DrawContext.h"

#include <QPainter>

void DrawContext::PaintBackground(QPainter& p, const QRegion& area) const
{
    if (area.isEmpty())
        return;
    p.save();
    p.setClipRegion(area, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Source replaces the pixels, alpha included, instead of blending over what is there.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (hasPicture) {
        if (picture && !picture->isNull())
            p.drawImage(QPoint(0, 0), *picture);
    } else {
        p.fillRect(QRect(QPoint(0, 0), screen), QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    }
    p.restore();
}

QBrush DrawContext::BackgroundBrush() const
{
    if (hasPicture)
        return picture && !picture->isNull() ? QBrush(*picture) : QBrush();
    return QBrush(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
}
