/*
 * Lists the material folders and copies new files into them without replacing what is there.
 * ScanTree walks folders recursively and keeps only subfolders and clips, while ScanPictures and
 * HasPictures look at the pictures of a single folder. JoinUnder turns names from such a tree back
 * into a path, and AddFile reports its outcome in an AddResult instead of throwing.
 */
#include "MaterialLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace material {

namespace {
bool EndsWithAny(const QString& name, std::initializer_list<const char*> suffixes)
{
    // The name must be longer than the suffix, so a file called just ".png" does not count as a
    // picture.
    for (const char* s : suffixes)
        if (name.size() > static_cast<qsizetype>(std::strlen(s)) &&
            name.endsWith(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    return false;
}

// Entries of one folder, links and "." / ".." left out, sorted by name
// without regard to letter case.
QFileInfoList Listing(const QString& folder)
{
    QDir dir(folder);
    QFileInfoList list = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden |
                                               QDir::System | QDir::NoSymLinks,
                                           QDir::Unsorted);
    // Names that differ only in case are ordered by a case-sensitive comparison, which keeps the
    // order the same whatever order the file system returns.
    std::stable_sort(list.begin(), list.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    return list;
}

void ScanInto(const QString& folder, int depth, std::vector<Entry>& out)
{
    // The root is scanned at depth 1, so a folder found at level 16 is still listed but its own
    // contents are not.
    if (depth > kMaxDepth)
        return;
    for (const QFileInfo& fi : Listing(folder)) {
        if (fi.isDir()) {
            if (!fi.isReadable() || !fi.isExecutable())
                continue;
            Entry e{fi.fileName(), Kind::Folder, {}};
            ScanInto(fi.filePath(), depth + 1, e.children);
            out.push_back(std::move(e));
        } else if (fi.isFile() && IsClipName(fi.fileName())) {
            out.push_back(Entry{fi.fileName(), Kind::Clip, {}});
        }
    }
}

QString FreeName(const QDir& dir, const QString& name)
{
    // Only the last dot splits the name, and a leading dot does not: "a.b.png" gives "a.b
    // (2).png". Counting starts at 2 because the plain name is already taken.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}
} // namespace

bool IsPictureName(const QString& name)
{
    return EndsWithAny(name, {".png", ".bmp", ".jpg"});
}

bool IsClipName(const QString& name)
{
    return EndsWithAny(name, {".swf"});
}

std::vector<Entry> ScanTree(const QString& root)
{
    std::vector<Entry> out;
    ScanInto(root, 1, out);
    return out;
}

bool HasPictures(const QString& folder)
{
    // An empty path would make QDir look in the current directory.
    if (folder.isEmpty())
        return false;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (IsPictureName(fi.fileName()))
            return true;
    return false;
}

QStringList ScanPictures(const QString& folder)
{
    QStringList out;
    if (folder.isEmpty())
        return out;
    for (const QFileInfo& fi : Listing(folder))
        if (fi.isFile() && IsPictureName(fi.fileName()))
            out << fi.filePath();
    return out;
}

QString JoinUnder(const QString& root, const QStringList& names)
{
    // Both ends of the comparison below are cleaned, so a trailing slash on root makes no
    // difference. An empty list of names gives root itself.
    const QString base = QDir::cleanPath(root);
    QDir dir(base);
    QString path = base;
    for (const QString& n : names) {
        // Each name must be a single path component; one bad name makes the whole result empty.
        if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QLatin1Char('/')))
            return {};
        path = QDir(path).filePath(n);
    }
    path = QDir::cleanPath(path);
    // The slash after base matters: without it "/media2" would pass as lying under "/media".
    return path == base || path.startsWith(base + QLatin1Char('/')) ? path : QString();
}

AddResult AddFile(const QString& source, const QString& folder, const QString& name)
{
    AddResult r;
    const QDir dir(folder);
    // mkpath also succeeds when the folder already exists, so a new folder is made only when
    // needed.
    if (!QDir().mkpath(folder)) {
        r.error = QStringLiteral("无法创建文件夹：%1").arg(folder);
        return r;
    }
    QString target = dir.filePath(name);
    if (QFileInfo::exists(target)) {
        std::error_code ec;
        // Compares the files themselves rather than the path texts, so two spellings of one path
        // match. With the error code the call does not throw; a failed comparison counts as
        // different files, and the copy takes a free name.
        if (std::filesystem::equivalent(QFile::encodeName(source).toStdString(),
                                        QFile::encodeName(target).toStdString(), ec)) {
            // Already in the library: kept as it is.
            r.ok = true;
            r.path = target;
            return r;
        }
        target = dir.filePath(FreeName(dir, name));
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("无法读取文件：%1").arg(source);
        return r;
    }
    // Written under a temporary name in the folder, renamed when complete.
    QSaveFile out(target);
    // Without this, QSaveFile could write straight into the target when it cannot create its
    // temporary file, and an interrupted copy would leave a partial material.
    out.setDirectWriteFallback(false);
    bool good = out.open(QIODevice::WriteOnly);
    char buf[1 << 16];
    while (good) {
        // Zero bytes mean the end of the source and leave good set; a negative count or a short
        // write clears it, so only a complete copy reaches commit.
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0)
            good = false;
        if (n <= 0)
            break;
        good = out.write(buf, n) == n;
    }
    if (!good || !out.commit()) {
        out.cancelWriting();
        r.error = QStringLiteral("复制素材失败：%1").arg(target);
        return r;
    }
    r.ok = true;
    r.path = target;
    return r;
}

} // namespace material
