/*
 * Draws a button from one picture and a copy darkened to 80 percent, which is computed once when
 * the picture is set. For painting, progress outranks everything; then come selected or
 * highlighted, pressed, hover and at last the plain picture. The hover flag follows the enter and
 * leave events, and each of them asks for a repaint.
 */
#include "ImgButton.h"

#include <QPainter>

ImgButton::ImgButton(QWidget* parent, int id) : QAbstractButton(parent), id_(id)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
}

void ImgButton::SetImages(QString path1, QString path2, QString path3)
{
    // All three paths are kept, but only the first is loaded here, matching state 0.
    paths_[0] = std::move(path1);
    paths_[1] = std::move(path2);
    paths_[2] = std::move(path3);
    state = 0;
    SetImage(paths_[0]);
}

void ImgButton::SetImage(QString path)
{
    // An empty path keeps the current picture, while a path that cannot be loaded clears both
    // pictures and the button paints nothing.
    if (path.isEmpty())
        return;
    image_ = QImage();
    darker_ = QImage();
    QImage loaded(path);
    if (!loaded.isNull()) {
        // Both formats use 4 bytes per pixel, so MakeDarkerImage can work on the picture without
        // converting it again.
        image_ = loaded.hasAlphaChannel() ? loaded.convertToFormat(QImage::Format_ARGB32)
                                          : loaded.convertToFormat(QImage::Format_RGB32);
        MakeDarkerImage(image_, darker_);
    }
    update();
}

int ImgButton::MakeDarkerImage(const QImage& source, QImage& target)
{
    if (source.isNull())
        return 0;
    const QImage src = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
                           ? source
                           : source.convertToFormat(QImage::Format_ARGB32);
    // A target that already has the right size and format is reused and overwritten.
    if (target.isNull() || target.size() != src.size() || target.format() != QImage::Format_RGB32)
        target = QImage(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const uchar* in = src.constScanLine(y);
        uchar* out = target.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            // Scales the three colour bytes and cuts off the fraction: 200 becomes 160, 128
            // becomes 102.
            for (int b = 0; b < 3; ++b)
                out[4 * x + b] = static_cast<uchar>(in[4 * x + b] * 0.8);
            // The fourth byte is set to full, so transparent parts of the source come out opaque
            // in the darker copy.
            out[4 * x + 3] = 0xFF;
        }
    }
    return 1;
}

ImgButton::ProgressParts ImgButton::SplitProgress(QRect r, QSize image, int percent)
{
    const int h = r.height();
    // s is the split row in the button, d the one in the picture. For a button 40 high at top 0, a
    // picture 80 high and 50 percent, s = 20 and d = 40: picture rows 0 to 39 go to button rows 0
    // to 19, and rows 41 to 79 to rows 21 to 39.
    const int s = r.top() + (h * percent) / 100;
    const int d = static_cast<int>(image.height() * percent / 100.0);
    ProgressParts p;
    p.upperSource = QRect(0, 0, image.width(), d);
    p.upperTarget = QRect(r.left(), r.top(), r.width(), s - r.top());
    p.lowerSource = QRect(0, d + 1, image.width(), image.height() - d - 1);
    p.lowerTarget = QRect(r.left(), s + 1, r.width(), r.top() + h - s - 1);
    return p;
}

void ImgButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    if (progress) {
        const ProgressParts parts = SplitProgress(r, image_.size(), percent);
        // At 0 percent the upper part has no rows, and at 100 percent the lower height is -1; the
        // empty checks skip such a part.
        if (!image_.isNull() && !parts.upperSource.isEmpty() && !parts.upperTarget.isEmpty())
            p.drawImage(parts.upperTarget, image_, parts.upperSource);
        if (!darker_.isNull() && !parts.lowerSource.isEmpty() && !parts.lowerTarget.isEmpty())
            p.drawImage(parts.lowerTarget, darker_, parts.lowerSource);
        return;
    }
    if (selected || highlighted) {
        if (!darker_.isNull())
            p.drawImage(r, darker_);
        return;
    }
    // Tested before hover, so a press under the mouse shows the bright picture, shifted one pixel
    // up and left, instead of the darker one.
    if (isDown()) {
        if (!image_.isNull())
            p.drawImage(r.translated(-1, -1), image_);
    } else if (hover_) {
        if (!darker_.isNull())
            p.drawImage(r, darker_);
    } else if (!image_.isNull()) {
        p.drawImage(r, image_);
    }
}

void ImgButton::enterEvent(QEnterEvent* e)
{
    hover_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void ImgButton::leaveEvent(QEvent* e)
{
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}
