/*
 * Encodes text as QR modules, draws them, and checks a picture by sampling instead of decoding.
 * Drawing and checking both count on a border of four modules on each side.
 */
#include "QrPicture.h"

#include <qrencode.h>

QrModules EncodeQr(const QString& text)
{
    QrModules m;
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the size. On failure the width stays 0, which
    // PictureShowsQr refuses.
    QRcode* code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (!code)
        return m;
    m.width = code->width;
    m.dark.resize(static_cast<size_t>(code->width * code->width));
    // Bit 0 is the colour; the other bits describe the module's role.
    for (size_t i = 0; i < m.dark.size(); ++i)
        m.dark[i] = code->data[i] & 1;
    QRcode_free(code);
    return m;
}

QImage DrawQr(const QrModules& qr, int scale)
{
    // 21 modules at scale 6 give (21 + 8) * 6 = 174 pixels.
    const int side = (qr.width + 8) * scale;
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < qr.width; ++y)
        for (int x = 0; x < qr.width; ++x)
            if (qr.At(x, y))
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        img.setPixel((x + 4) * scale + dx, (y + 4) * scale + dy, 0xff000000);
    return img;
}

bool PictureShowsQr(const QImage& picture, const QrModules& qr)
{
    if (qr.width == 0 || picture.isNull() || picture.width() != picture.height())
        return false;
    const double scale = picture.width() / double(qr.width + 8);
    for (int y = 0; y < qr.width; ++y)
        for (int x = 0; x < qr.width; ++x) {
            // At scale 6, module 0 covers pixels 24 to 29 and is sampled at 27.
            const QPoint c(int((x + 4.5) * scale), int((y + 4.5) * scale));
            const bool dark = qGray(picture.pixel(c)) < 128;
            if (dark != qr.At(x, y))
                return false;
        }
    return true;
}
