#pragma once
#include <QImage>
#include <QRect>
#include <QRegion>

#include "ScreenToolMath.h"

class QPainter;

// Composes the spotlight's picture: the screen at half brightness, the spot
// at full brightness with a grey outline and a 20-pixel pale-yellow ring, and
// the close picture. Paints only the region asked for, so that a move of the
// spot repaints the old and the new ring's squares and nothing else.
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
    void Paint(QPainter& p, const QRegion& region, const screen_tool::Spot& s, const QImage& close,
               const QRect& closeRect) const;

private:
    QImage bright_;
    QImage dimmed_;
};
