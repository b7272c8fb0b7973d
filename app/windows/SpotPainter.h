#pragma once
#include <QImage>
#include <QRect>
#include <QRegion>

#include <utility>
#include <vector>

#include "ScreenToolMath.h"

class QPainter;

// Composes the spotlight's picture in a screen-sized memory picture: the
// screen at half brightness, the spot at full brightness under a 20-pixel
// pale-yellow ring (which also covers the spot's thin grey outline), and the
// close picture. Only the region asked for is composed and copied out, so a
// move of the spot costs the old and the new ring's squares; the ring is
// drawn once per diameter.
class SpotPainter {
public:
    // The bright picture; the dimmed one is made from it.
    void SetPicture(QImage bright);
    const QImage& Bright() const { return bright_; }
    const QImage& Dimmed() const { return dimmed_; }
    // Every colour byte halved, truncated.
    static QImage Darken(const QImage& bright);

    // What a spot covers, ring included, in client pixels.
    static QRect Covered(const screen_tool::Spot& s);
    // Composes the region in the memory picture and copies it to p.
    void Paint(QPainter& p, const QRegion& region, const screen_tool::Spot& s, const QImage& close,
               const QRect& closeRect);

private:
    void Compose(const QRect& r, const screen_tool::Spot& s);
    // The ring and the disk for one diameter, made again when it changes.
    void Prepare(int diameter);

    QImage bright_;
    QImage dimmed_;
    QImage frame_;
    int preparedFor_ = -1;
    QImage ring_;
    // Per row of the ring picture: the runs of pixels it covers.
    std::vector<std::vector<std::pair<int, int>>> ringRuns_;
    QRegion disk_;
};
