#pragma once
#include <QImage>
#include <QString>

// The board's own pictures under res/tavDraw/ of the program folder (never
// of the current folder). Loaded once; a missing picture is a null image.
QString DrawSkinPath(const QString& name);
const QImage& DrawSkinImage(const QString& name);
