/*
 * Loads picture files as shared images no larger than a given bound, and shows the message for a
 * refused one. Load tries a process-wide cache, then checks the header, decodes, scales, converts
 * and stores a weak reference. Failures go through Refused, which logs them and returns the
 * message in error, while a JPEG found cut short still loads and carries a notice. Load opens no
 * dialog itself; ShowPictureRefusal does that. The cache has no lock, so calls to Load must not
 * overlap on different threads.
 */
#include "PictureLoader.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageIOHandler>
#include <QImageReader>
#include <QMessageBox>

#include "LogWriter.h"

namespace {

struct CacheKey {
    QString path;
    // Size and modification time are part of the key, so a file changed under the same path is
    // decoded afresh.
    qint64 fileSize;
    qint64 modified;
    QSize bound;
    bool operator==(const CacheKey& o) const
    {
        return path == o.path && fileSize == o.fileSize && modified == o.modified && bound == o.bound;
    }
};

size_t qHash(const CacheKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.path, k.fileSize, k.modified, k.bound.width(), k.bound.height());
}

struct CacheEntry {
    QSize size;
    // Weak, so the cache does not keep an image in memory once its last holder lets go.
    std::weak_ptr<const QImage> image;
    QString notice;
};

QHash<CacheKey, CacheEntry>& Cache()
{
    static QHash<CacheKey, CacheEntry> cache;
    return cache;
}

PictureBoxHook& BoxHook()
{
    static PictureBoxHook hook;
    return hook;
}

LoadedPicture Refused(const QString& path, const QString& why)
{
    LoadedPicture out;
    // The message must contain %1, which takes the file name without its folder.
    out.error = why.arg(QFileInfo(path).fileName());
    WriteLog(("picture refused: " + out.error).toUtf8().constData());
    return out;
}

// A JPEG whose last scan has no end-of-picture marker after it was cut
// short: the reader fills what is missing with grey and says nothing. The
// marker cannot occur inside a scan's data, and a preview picture in the
// header has its own scan and end before the main one.
bool JpegCutShort(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const uchar* data = f.map(0, f.size());
    if (!data)
        return false;
    const qint64 n = f.size();
    qint64 lastScan = -1;
    qint64 lastEnd = -1;
    // Stopping one byte early keeps data[i + 1] inside the mapping.
    for (qint64 i = 0; i + 1 < n; ++i) {
        if (data[i] != 0xFF)
            continue;
        if (data[i + 1] == 0xDA)
            lastScan = i;
        else if (data[i + 1] == 0xD9)
            lastEnd = i;
    }
    f.unmap(const_cast<uchar*>(data));
    // With the last scan at 600, a last end at 300 belongs to something earlier and means cut
    // short; an end at 9000 means complete. A file without a scan is not reported.
    return lastScan >= 0 && lastEnd < lastScan;
}

} // namespace

QSize PictureLoader::DecodeSize(QSize own, QSize bound)
{
    if (own.isEmpty() || bound.isEmpty() || (own.width() <= bound.width() && own.height() <= bound.height()))
        return own;
    // Rounding may bring a side to zero: 4000 x 1 within 1920 x 1080 scales to 1920 x 0, and is
    // then raised to 1920 x 1.
    QSize s = own.scaled(bound, Qt::KeepAspectRatio);
    return s.expandedTo(QSize(1, 1));
}

LoadedPicture PictureLoader::Load(const QString& path, QSize bound)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return Refused(path, QStringLiteral("找不到图片文件：%1"));
    const CacheKey key{info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch(), bound};
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) {
        // Locking yields a shared owner, so the image cannot vanish between the check and the
        // return.
        if (auto image = it->image.lock())
            return LoadedPicture{it->size, std::move(image), {}, it->notice};
        cache.erase(it);
    }
    QImageReader reader(path);
    // The file's content decides the format, so a picture with the wrong extension still opens.
    reader.setDecideFormatFromContent(true);
    const QSize own = reader.size();
    const QByteArray format = reader.format();
    if (!reader.canRead() || !own.isValid() || own.isEmpty())
        return Refused(path, QStringLiteral("无法打开图片：%1"));
    const bool scales = reader.supportsOption(QImageIOHandler::ScaledSize);
    const qint64 pixels = static_cast<qint64>(own.width()) * own.height();
    // Checked on the file's own size before anything is decoded, even if the bound would shrink
    // the picture.
    if (pixels > kMaxPixels)
        return Refused(path, QStringLiteral("图片太大，无法插入：%1"));
    const QSize target = DecodeSize(own, bound);
    // A reader that can scale while decoding never delivers the full-size image; for the others
    // the scaling happens after the read.
    if (target != own && scales)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return Refused(path, QStringLiteral("无法打开图片：%1"));
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QString notice;
    if (format == "jpeg" && JpegCutShort(path)) {
        notice = QStringLiteral("图片文件不完整，只能显示其中一部分：%1").arg(info.fileName());
        WriteLog(("picture damaged: " + notice).toUtf8().constData());
    }
    // Const, because nodes showing the same file at the same bound share this one image.
    auto shared = std::make_shared<const QImage>(std::move(image));
    // Entries of pictures no node shows any more go with the next load.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->image.expired() ? cache.erase(it) : std::next(it);
    cache.insert(key, CacheEntry{own, shared, notice});
    return LoadedPicture{own, std::move(shared), {}, notice};
}

void SetPictureBoxHook(PictureBoxHook hook)
{
    BoxHook() = std::move(hook);
}

void ShowPictureRefusal(const QString& message)
{
    // A message box needs a QApplication; without one the message is dropped.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), message, QMessageBox::Ok);
    if (BoxHook()) {
        // The box lives on this stack frame, so the hook may use the pointer only during the call.
        BoxHook()(&box);
        return;
    }
    box.exec();
}
