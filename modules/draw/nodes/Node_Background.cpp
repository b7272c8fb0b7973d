/*
 * Paints a page's background and supplies its DrawContext. Context must run before Draw, because
 * Draw takes the scaled picture from the context and not from image. A non-empty text means
 * picture mode, and an empty one means plain colour. Park drops the decoded pixels, and the next
 * Context restores them from the packed bytes or, when there are none, from the file. Changes of
 * colour, picture or overlay take a new look number, so that pictures kept under the old one are
 * not reused.
 */
#include "Node_Background.h"

#include <QFileInfo>
#include <QPainter>

#include <atomic>
#include <cstring>

void Node_Background::NewLook()
{
    // One counter serves all backgrounds, and being atomic it never hands the same number to two
    // of them. It starts at 1, so 0 means no look was taken yet.
    static std::atomic<unsigned long long> looks{0};
    look_ = ++looks;
}

void Node_Background::SetColor(COLORREF c)
{
    overlayPath.clear();
    overlayImage.reset();
    color = c;
    // Without text, Context returns before it looks at image, so an earlier picture no longer
    // shows.
    text.clear();
    NewLook();
}

void Node_Background::SetString(QString path)
{
    overlayPath.clear();
    overlayImage.reset();
    NewLook();
    // An empty path removes the overlay but leaves the present colour or picture.
    if (path.isEmpty())
        return;
    text = std::move(path);
    Load();
}

void Node_Background::Load()
{
    parked_ = false;
    packed_.clear();
    scaled_.reset();
    const QFileInfo info(text);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime time = info.exists() ? info.lastModified() : QDateTime();
    // Reloading an unchanged file after parking keeps the look number, so what was drawn from it
    // stays valid. A missing file counts as size -1, which FileUnchanged rejects.
    if (size != fileSize_ || time != fileTime_)
        NewLook(); // a picture read again from a changed file
    fileSize_ = size;
    fileTime_ = time;
    image = std::make_shared<QImage>(text);
}

bool Node_Background::FileUnchanged() const
{
    const QFileInfo info(text);
    return fileSize_ >= 0 && info.exists() && info.size() == fileSize_ && info.lastModified() == fileTime_;
}

void Node_Background::SetOverlay(QString path)
{
    overlayImage.reset();
    NewLook();
    overlayPath = std::move(path);
    if (!overlayPath.isEmpty())
        overlayImage = std::make_shared<QImage>(overlayPath);
}

void Node_Background::Park()
{
    if (parked_ || text.isEmpty() || !image)
        return;
    if (!image->isNull() && !FileUnchanged()) {
        // The file is gone or changed: keep what was shown, compressed.
        const QImage& shown = scaled_ ? *scaled_ : *image;
        // qCompress keeps bytes only, so size, format and line length are stored beside them to
        // rebuild the image.
        packedSize_ = shown.size();
        packedFormat_ = shown.format();
        packedLine_ = shown.bytesPerLine();
        packed_ = qCompress(shown.constBits(), static_cast<qsizetype>(shown.sizeInBytes()), 1);
    }
    image.reset();
    scaled_.reset();
    parked_ = true;
}

DrawContext Node_Background::Context(QSize screen)
{
    DrawContext ctx;
    ctx.screen = screen;
    ctx.color = color;
    // Stays true even when the picture cannot be loaded; ctx.picture is then null.
    ctx.hasPicture = !text.isEmpty();
    if (!ctx.hasPicture)
        return ctx;
    if (parked_) {
        if (!packed_.isEmpty()) {
            const QByteArray bits = qUncompress(packed_);
            QImage img(packedSize_, packedFormat_);
            if (!img.isNull() && bits.size() == img.sizeInBytes() && img.bytesPerLine() == packedLine_)
                std::memcpy(img.bits(), bits.constData(), static_cast<size_t>(bits.size()));
            // The restored image is what was on screen, possibly already scaled, and later screen
            // sizes are scaled from it.
            image = std::make_shared<QImage>(std::move(img));
            packed_.clear();
            parked_ = false;
        } else {
            Load();
        }
    }
    if (!image || image->isNull())
        return ctx;
    if (!scaled_ || scaled_->size() != screen) {
        // At equal size both pointers share one image and nothing is copied.
        if (image->size() == screen)
            scaled_ = image;
        else
            scaled_ =
                std::make_shared<const QImage>(image->scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    ctx.picture = scaled_;
    return ctx;
}

QSize Node_Background::OverlaySize(QSize picture, QSize screen)
{
    long long iw = picture.width(), ih = picture.height();
    const long long wb = screen.width() / 2, hb = screen.height();
    // Fits the overlay into half the screen's width and its full height, keeping proportions and
    // never enlarging. On 1920 x 1080, 4000 x 3000 becomes 960 x 720; 1000 x 3000 first becomes
    // 960 x 2880, then 360 x 1080.
    if (iw > wb && iw > 0) {
        ih = wb * ih / iw;
        iw = wb;
    }
    if (ih > hb && ih > 0) {
        iw = iw * hb / ih;
        ih = hb;
    }
    return QSize(static_cast<int>(iw), static_cast<int>(ih));
}

void Node_Background::Draw(QPainter& p, const DrawContext& ctx)
{
    const QSize screen = ctx.screen;
    if (!text.isEmpty()) {
        if (ctx.picture && !ctx.picture->isNull())
            p.drawImage(QPoint(0, 0), *ctx.picture);
    } else {
        p.fillRect(QRect(QPoint(0, 0), screen), ToQColor(color));
    }
    if (overlayImage && !overlayImage->isNull()) {
        const QSize s = OverlaySize(overlayImage->size(), screen);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRect(QPoint(0, 0), s), *overlayImage);
        p.restore();
    }
}
