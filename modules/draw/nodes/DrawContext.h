#pragma once
#include <QBrush>
#include <QImage>
#include <QRegion>
#include <QSize>

#include <memory>

#include "WinTypes.h"

class QPainter;

// What nodes read while they draw: the screen the board covers and the
// background of the page being drawn. It is made on the board's thread
// before a repaint and only read while the repaint runs, on any thread.
struct DrawContext {
    QSize screen{1920, 1080};
    // The page background at screen size; null when the page has a colour
    // or its picture could not be read.
    std::shared_ptr<const QImage> picture;
    // True when the page background is a picture (readable or not).
    bool hasPicture = false;
    COLORREF color = RGB(255, 255, 255);

    // Paints the page background inside `area`, pixel for pixel; paints
    // nothing when the page's picture could not be read.
    void PaintBackground(QPainter& p, const QRegion& area) const;
    // The brush that paints the background pixel for pixel; NoBrush when
    // the page's picture could not be read.
    QBrush BackgroundBrush() const;
};
