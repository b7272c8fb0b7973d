/*
 * Turns a font description and a text into a transparent picture, either in memory or as a file.
 * Measuring and drawing go through the same font conversion and the same Measure, so a size asked
 * for beforehand matches the picture drawn later. The entry points that measure or draw first
 * check for a QGuiApplication, because Qt's font metrics need one.
 */
#include "TextPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
bool HaveGuiApp()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString FaceName(const LOGFONTW& lf)
{
    int len = 0;
    // The bound covers a name that fills all 32 units and has no terminator.
    while (len < 32 && lf.lfFaceName[len])
        ++len;
    return QString::fromUtf16(lf.lfFaceName, len);
}
} // namespace

QFont FontFromLogFont(const LOGFONTW& lf)
{
    QFont font;
    const QString face = FaceName(lf);
    if (!face.isEmpty())
        font.setFamily(face);
    // QFont accepts weights from 1 to 1000, so larger values are clamped; zero and negative ones
    // become 400.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight > 0 ? lf.lfWeight : 400, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfHeight < 0) {
        font.setPixelSize(std::max(1, -lf.lfHeight));
    } else if (lf.lfHeight == 0) {
        font.setPixelSize(16);
    } else {
        // Cell height: ascent plus descent; found from a reference size.
        constexpr int kRef = 100;
        font.setPixelSize(kRef);
        const double cell = QFontMetricsF(font).height();
        // If the font at 100 pixels has a cell of 125, a wanted cell of 20 gives 20 * 100 / 125 =
        // 16 pixels.
        const int px = cell > 0 ? static_cast<int>(std::lround(lf.lfHeight * kRef / cell)) : lf.lfHeight;
        font.setPixelSize(std::max(1, px));
    }
    return font;
}

namespace {
QSize Measure(const QString& text, const QFont& font)
{
    const QFontMetricsF fm(font);
    const double advance = fm.horizontalAdvance(text);
    // The last glyph, an italic one for instance, can reach past the advance, so the wider of the
    // two counts.
    const double w = std::max(advance, text.isEmpty() ? 0.0 : fm.boundingRect(text).right());
    const double h = text.isEmpty() ? 0.0 : fm.height();
    return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}
} // namespace

QSize TextPictureSize(const QString& text, const LOGFONTW& lf)
{
    if (!HaveGuiApp())
        return {};
    const QSize size = Measure(text, FontFromLogFont(lf));
    return size.width() < 1 || size.height() < 1 ? QSize() : size;
}

QImage TextPicture(const QString& text, const LOGFONTW& lf, COLORREF colour)
{
    if (!HaveGuiApp())
        return {};
    const QFont font = FontFromLogFont(lf);
    const QFontMetricsF fm(font);
    const QSize size = Measure(text, font);
    const int iw = size.width();
    const int ih = size.height();
    if (iw < 1 || ih < 1)
        return {};
    QImage img(iw, ih, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before drawing.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    p.setPen(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    // drawText takes the baseline; the ascent puts the top of the line at row 0.
    p.drawText(QPointF(0, fm.ascent()), text);
    p.end();
    return img;
}

int RenderTextToImage(const char* text, const LOGFONTW* font, COLORREF colour, const char* path, std::int32_t* size)
{
    if (!text || !font || !path || !HaveGuiApp())
        return -1;
    const QImage img = TextPicture(QString::fromUtf8(text), *font, colour);
    // Filled before the null check, so a result of -2 comes with a size of 0 by 0.
    if (size) {
        size[0] = img.width();
        size[1] = img.height();
    }
    if (img.isNull())
        return -2;
    const QString file = QString::fromUtf8(path);
    const QByteArray format = QFileInfo(file).suffix().toLower().toLatin1();
    // Checked before the removal below, so an unknown extension leaves an existing file alone.
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return 0;
    QFile::remove(file);
    QImageWriter writer(file, format);
    writer.write(img);
    return 0;
}
