/*
 * Loads picture files no larger than the caller needs and shares one decoded image among its
 * users. Load tries the cache first, then checks the size the reader reports before decoding,
 * scales and converts the result, and remembers it. A failure is logged and returned as an error
 * text, which ShowPictureRefusal can display. The cache has no lock, so calls to Load must not
 * overlap.
 */
#include "PictureLoader.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QImageIOHandler>
#include <QImageReader>
#include <QMessageBox>

#include "LogWriter.h"

namespace {

// File size and time are part of the key so that an edited file is decoded again, and bound
// because it decides the decoded size.
struct CacheKey {
    QString path;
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
    // Weak, so the cache keeps no picture in memory once its last user lets go.
    std::weak_ptr<const QImage> image;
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
    out.error = why.arg(QFileInfo(path).fileName());
    WriteLog(("picture refused: " + out.error).toUtf8().constData());
    return out;
}

} // namespace

// Fits own into bound in proportion and never enlarges: 4000x1000 in 1920x1080 gives 1920x480. A
// very thin picture, such as 10000x2 in 1000x1000, would round to height 0 and is raised to 1.
QSize PictureLoader::DecodeSize(QSize own, QSize bound)
{
    if (own.isEmpty() || bound.isEmpty() || (own.width() <= bound.width() && own.height() <= bound.height()))
        return own;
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
        if (auto image = it->image.lock())
            return LoadedPicture{it->size, std::move(image), {}};
        cache.erase(it);
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize own = reader.size();
    if (!reader.canRead() || !own.isValid() || own.isEmpty())
        return Refused(path, QStringLiteral("无法打开图片：%1"));
    const bool scales = reader.supportsOption(QImageIOHandler::ScaledSize);
    const qint64 pixels = static_cast<qint64>(own.width()) * own.height();
    // Tested before read(), so a picture over the limit is never decoded.
    if (pixels > kMaxPixels)
        return Refused(path, QStringLiteral("图片太大，无法插入：%1"));
    const QSize target = DecodeSize(own, bound);
    // Formats that can scale while decoding skip the full-size image; the others are read whole
    // and scaled below.
    if (target != own && scales)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return Refused(path, QStringLiteral("无法打开图片：%1"));
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Qt's raster painting is fastest with these two formats, so the conversion is paid once here
    // and not at each draw.
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    auto shared = std::make_shared<const QImage>(std::move(image));
    // Entries of pictures no node shows any more go with the next load.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->image.expired() ? cache.erase(it) : std::next(it);
    cache.insert(key, CacheEntry{own, shared});
    return LoadedPicture{own, std::move(shared), {}};
}

void SetPictureBoxHook(PictureBoxHook hook)
{
    BoxHook() = std::move(hook);
}

void ShowPictureRefusal(const QString& message)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), message, QMessageBox::Ok);
    // A hook takes the place of the modal exec(). The box lives on this stack frame, so the hook
    // must not keep the pointer.
    if (BoxHook()) {
        BoxHook()(&box);
        return;
    }
    box.exec();
}
