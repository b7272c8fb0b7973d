/*
 * Paints in a fixed order, white fill, outline, picture, caption, so an opaque picture also covers
 * the outline.
 */
#include "ImgStatic.h"

#include <QImage>
#include <QPainter>

CImgStatic::CImgStatic(QWidget* parent) : QWidget(parent) {}

void CImgStatic::SetImage(QString path)
{
    imagePath = std::move(path);
    update();
}

void CImgStatic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (!imagePath.isEmpty()) {
        // The file is read again at each paint; one that does not load leaves the white box and
        // its outline visible.
        const QImage img(imagePath);
        if (!img.isNull())
            p.drawImage(r, img);
    }
    if (!caption.isEmpty()) {
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::Normal);
        p.setFont(f);
        p.setPen(QColor(GetRValue(textColor), GetGValue(textColor), GetBValue(textColor)));
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption);
    }
}
