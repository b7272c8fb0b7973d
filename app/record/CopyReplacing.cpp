/*
 * Copies in blocks to a temporary file, then renames it over the target; an early return leaves
 * the temporary to be removed by its destructor.
 */
#include "CopyReplacing.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

bool CopyReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo t(target);
    // Placed in the target's folder because rename cannot cross file systems.
    QTemporaryFile out(t.absolutePath() + QStringLiteral("/.") + t.fileName() + QStringLiteral(".XXXXXX"));
    if (!out.open())
        return false;
    QByteArray block;
    while (!(block = in.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size())
            return false;
    // An empty read means either end of file or an error, so the two are told apart here.
    if (in.error() != QFileDevice::NoError || !out.flush())
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
    // rename() replaces an existing target atomically; the temporary is gone either way.
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    out.setAutoRemove(false);
    return true;
}
