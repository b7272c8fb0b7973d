/*
 * Keeps a page's background as a colour or a picture and paints it, with the overlay on top. A
 * non-empty text selects the picture. The colour and picture setters publish their choice in
 * BackgroundImage and BackgroundColor, and Draw publishes it again, so the shared values follow
 * the node painted last.
 */
#include "Node_Background.h"

#include <QPainter>

#include "BoardGlobals.h"

void Node_Background::SetColor(COLORREF c)
{
    overlayPath.clear();
    overlayImage.reset();
    color = c;
    text.clear();
    BackgroundColor = c;
    BackgroundImage.reset();
}

void Node_Background::SetString(QString path)
{
    overlayPath.clear();
    overlayImage.reset();
    if (!path.isEmpty()) {
        text = std::move(path);
        image = std::make_shared<QImage>(text);
        // Draw compares only the size of scaled_ with the screen, so a copy of the previous
        // picture would pass as current if it were kept.
        scaled_ = QImage();
        BackgroundImage = image;
    } else {
        BackgroundImage.reset();
        BackgroundColor = color;
    }
}

void Node_Background::SetOverlay(QString path)
{
    overlayImage.reset();
    overlayPath = std::move(path);
    if (!overlayPath.isEmpty())
        overlayImage = std::make_shared<QImage>(overlayPath);
}

// Shrinks the picture in proportion to half the screen's width, then to its full height, and never
// enlarges it. On 1920x1080, a 1000x3000 picture first becomes 960x2880, then 360x1080.
QSize Node_Background::OverlaySize(QSize picture, QSize screen)
{
    long long iw = picture.width(), ih = picture.height();
    const long long wb = screen.width() / 2, hb = screen.height();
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

void Node_Background::Draw(QPainter& p)
{
    const QSize screen = BoardScreenSize();
    const QRect all(QPoint(0, 0), screen);
    if (!text.isEmpty()) {
        if (image && !image->isNull()) {
            if (image->size() == screen) {
                p.drawImage(QPoint(0, 0), *image);
            } else {
                if (scaled_.size() != screen)
                    scaled_ = image->scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                p.drawImage(QPoint(0, 0), scaled_);
            }
        }
        BackgroundImage = image;
    } else {
        p.fillRect(all, ToQColor(color));
        BackgroundImage.reset();
        BackgroundColor = color;
    }
    if (overlayImage && !overlayImage->isNull()) {
        const QSize s = OverlaySize(overlayImage->size(), screen);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRect(QPoint(0, 0), s), *overlayImage);
        p.restore();
    }
}
