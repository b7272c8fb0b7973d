#pragma once
#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// Draws the symbol named key (a skin file's base name) into box.
// False when the key has no symbol of its own.
bool DrawGlyph(QPainter& p, const QString& key, const QRectF& box, const QColor& fg, const QColor& accent);
