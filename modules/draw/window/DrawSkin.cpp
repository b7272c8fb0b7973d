/*
 * Reads the board's pictures by name and keeps each in a static table, failed loads included, so
 * none is read twice.
 */
#include "DrawSkin.h"

#include <QHash>

#include "PathUtil.h"

QString DrawSkinPath(const QString& name)
{
    return GetExeDir() + QStringLiteral("res/tavDraw/") + name;
}

const QImage& DrawSkinImage(const QString& name)
{
    static QHash<QString, QImage> images;
    auto it = images.find(name);
    if (it == images.end())
        it = images.insert(name, QImage(DrawSkinPath(name)));
    return *it;
}
