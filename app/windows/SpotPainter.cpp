#include "SpotPainter.h"

#include <QPainter>

#include "DialogUnits.h"

void SpotPainter::SetPicture(QImage bright)
{
    bright_ = bright.convertToFormat(QImage::Format_RGB32);
    dimmed_ = Darken(bright_);
}

QImage SpotPainter::Darken(const QImage& bright)
{
    QImage out = bright.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = 0xFF000000u | ((row[x] >> 1) & 0x7F7F7Fu);
    }
    return out;
}

QRect SpotPainter::Covered(const screen_tool::Spot& s)
{
    const RECT r = s.Rect();
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).adjusted(-11, -11, 11, 11);
}

void SpotPainter::Paint(QPainter& p, const QRegion& region, const screen_tool::Spot& s, const QImage& close,
                        const QRect& closeRect) const
{
    p.save();
    p.setClipRegion(region);
    for (const QRect& r : region)
        p.drawImage(r.topLeft(), dimmed_, r);
    const RECT sr = s.Rect();
    const QRect spot(QPoint(sr.left, sr.top), QPoint(sr.right - 1, sr.bottom - 1));
    if (region.intersects(Covered(s)) && spot.width() > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        // The brush is aligned to the window's origin, so the spot shows the
        // same part of the screen at full brightness.
        p.setBrush(QBrush(bright_));
        p.setPen(QPen(ColorOf(0x808080), 2));
        p.drawEllipse(spot);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ColorOf(0x96FFFF), 20));
        p.drawEllipse(spot);
    }
    if (!close.isNull() && region.intersects(closeRect))
        p.drawImage(closeRect.topLeft(), close);
    p.restore();
}
