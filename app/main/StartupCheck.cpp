/*
 * Checks the program's folder before start-up goes on and gathers every problem found instead of
 * stopping at the first. The folder name must end with a separator, because names are appended to
 * it directly.
 */
#include "StartupCheck.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Tries to make a file: permission bits alone do not tell (root, read-only mounts).
bool CanWriteIn(const QString& dir)
{
    const QByteArray probe = QFile::encodeName(dir + QStringLiteral(".write-probe-") + QString::number(getpid()));
    // O_EXCL refuses a name that already exists, so the unlink below removes only the file made
    // here.
    const int fd = open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.constData());
    return true;
}
} // namespace

QStringList StartupProblems(const QString& programDir)
{
    QStringList problems;
    const QString res = programDir + QStringLiteral("res");
    if (!QFileInfo(res).isDir())
        problems << QStringLiteral("缺少程序的图片文件夹：%1").arg(res);
    if (!CanWriteIn(programDir))
        problems << QStringLiteral("程序文件夹无法写入：%1").arg(programDir);
    const QString temp = programDir + QStringLiteral("Temp");
    const QFileInfo t(temp);
    // exists() is false for a dangling link, hence the extra isSymLink().
    if ((t.exists() || t.isSymLink()) && !t.isDir())
        problems << QStringLiteral("Temp 不是文件夹：%1").arg(temp);
    return problems;
}
