/*
 * Builds the spotlight picture in frame_ from two stored copies of the screen, one bright and one
 * dimmed, and copies the repainted parts to the widget. SetPicture must come first: until then
 * Paint draws nothing. Paint has Prepare make the ring and disk for the current diameter, then
 * Compose rebuilds each rectangle of the region from scratch, so pixels the spot has left turn dim
 * again. The close picture goes on last, over the spot.
 */
#include "SpotPainter.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

#include "DialogUnits.h"

void SpotPainter::SetPicture(QImage bright)
{
    // Compose copies rows as raw 4-byte pixels, so all three pictures share this format and one
    // size, and one row number and byte offset serve them all.
    bright_ = bright.convertToFormat(QImage::Format_RGB32);
    dimmed_ = Darken(bright_);
    frame_ = QImage(bright_.size(), QImage::Format_RGB32);
}

QImage SpotPainter::Darken(const QImage& bright)
{
    QImage out = bright.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
        // The shift lets the lowest bit of one colour byte fall into the top bit of the next; the
        // mask drops it. 0xFF8101 becomes 0x7F4000.
        for (int x = 0; x < out.width(); ++x)
            row[x] = 0xFF000000u | ((row[x] >> 1) & 0x7F7F7Fu);
    }
    return out;
}

QRect SpotPainter::Covered(const screen_tool::Spot& s)
{
    // RECT ends are exclusive and QRect corners inclusive, hence the -1. A diameter of 300 round
    // (500, 400) spans 350 to 649 across; the 11-pixel margin makes it 339 to 660, 322 pixels, the
    // width of the ring picture.
    const RECT r = s.Rect();
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).adjusted(-11, -11, 11, 11);
}

void SpotPainter::Prepare(int diameter)
{
    if (preparedFor_ == diameter)
        return;
    preparedFor_ = diameter;
    // Rounded down to even as Spot::Rect does, so 301 also gives 300 and the ring picture keeps
    // the size of Covered.
    const int side = diameter / 2 * 2;
    ring_ = QImage(side + 22, side + 22, QImage::Format_ARGB32_Premultiplied);
    ring_.fill(Qt::transparent);
    ringRuns_.assign(ring_.height(), {});
    disk_ = QRegion();
    // Diameters 0 and 1 leave an empty disk and no runs; Compose stops before using them.
    if (side <= 0)
        return;
    {
        // The painter lives in its own block so that it has finished before the pixels are read
        // below.
        QPainter p(&ring_);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect spot(11, 11, side - 1, side - 1);
        p.setPen(QPen(ColorOf(0x808080), 2));
        p.drawEllipse(spot);
        p.setPen(QPen(ColorOf(0x96FFFF), 20));
        p.drawEllipse(spot);
    }
    for (int y = 0; y < ring_.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(ring_.constScanLine(y));
        int x = 0;
        // Runs are half open, from start up to but not including x. A row through the hollow
        // middle gives two runs, so blending skips the hole.
        while (x < ring_.width()) {
            while (x < ring_.width() && qAlpha(row[x]) == 0)
                ++x;
            const int start = x;
            while (x < ring_.width() && qAlpha(row[x]) != 0)
                ++x;
            if (x > start)
                ringRuns_[y].emplace_back(start, x);
        }
    }
    disk_ = QRegion(QRect(0, 0, side, side), QRegion::Ellipse);
}

// One rectangle of the memory picture, already inside it.
void SpotPainter::Compose(const QRect& r, const screen_tool::Spot& s)
{
    // Three layers in fixed order: dimmed screen, bright disk, ring. The ring's soft edge blends
    // with what is already in the frame, so it has to come last.
    const std::size_t rowBytes = static_cast<std::size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(frame_.scanLine(y) + r.left() * 4, dimmed_.constScanLine(y) + r.left() * 4, rowBytes);
    const QRect covered = Covered(s);
    if (!covered.intersects(r) || s.diameter / 2 <= 0)
        return;
    // The disk starts at its own (0, 0), while the ring picture has an 11-pixel margin before the
    // spot.
    const QPoint spotAt = covered.topLeft() + QPoint(11, 11);
    for (const QRect& d : disk_.translated(spotAt) & r)
        for (int y = d.top(); y <= d.bottom(); ++y)
            std::memcpy(frame_.scanLine(y) + d.left() * 4, bright_.constScanLine(y) + d.left() * 4,
                        static_cast<std::size_t>(d.width()) * 4);
    const QRect part = covered & r;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const int ry = y - covered.top();
        const auto* src = reinterpret_cast<const quint32*>(ring_.constScanLine(ry));
        auto* dst = reinterpret_cast<quint32*>(frame_.scanLine(y));
        for (const auto& [from, to] : ringRuns_[ry]) {
            const int x0 = std::max(covered.left() + from, part.left());
            // Since right() is inclusive, 1 is added to match the exclusive end of a run.
            const int x1 = std::min(covered.left() + to, part.right() + 1);
            for (int x = x0; x < x1; ++x) {
                const quint32 c = src[x - covered.left()];
                const int a = qAlpha(c);
                if (a == 255) {
                    dst[x] = c;
                    continue;
                }
                const quint32 d = dst[x];
                const int k = 255 - a;
                // The ring's colours are already multiplied by their alpha, so only the old pixel
                // is weighted, with 127 added for rounding. With alpha 128, a ring red of 75 over
                // 200 gives 75 + (200 * 127 + 127) / 255 = 175.
                dst[x] = qRgb(qRed(c) + (qRed(d) * k + 127) / 255, qGreen(c) + (qGreen(d) * k + 127) / 255,
                              qBlue(c) + (qBlue(d) * k + 127) / 255);
            }
        }
    }
}

void SpotPainter::Paint(QPainter& p, const QRegion& region, const screen_tool::Spot& s, const QImage& close,
                        const QRect& closeRect)
{
    if (frame_.isNull())
        return;
    Prepare(s.diameter);
    // Compose does no bounds checks of its own; this clipping keeps its row copies inside the
    // pictures.
    const QRegion inside = region & frame_.rect();
    for (const QRect& r : inside)
        Compose(r, s);
    if (!close.isNull() && inside.intersects(closeRect)) {
        QPainter f(&frame_);
        // Without the clip, translucent parts of the close picture would be blended a second time
        // onto pixels that were not composed anew.
        f.setClipRegion(inside);
        f.drawImage(closeRect.topLeft(), close);
    }
    for (const QRect& r : inside)
        p.drawImage(r.topLeft(), frame_, r);
}
