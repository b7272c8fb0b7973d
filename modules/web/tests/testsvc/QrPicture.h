#pragma once
#include <QImage>
#include <QString>

#include <vector>

// The modules of a QR code for a text (libqrencode), and its picture: black
// modules of `scale` pixels on white with a four-module quiet zone.
struct QrModules {
    int width = 0;
    std::vector<bool> dark; // row by row
    bool At(int x, int y) const { return dark[static_cast<size_t>(y * width + x)]; }
};
QrModules EncodeQr(const QString& text);
QImage DrawQr(const QrModules& qr, int scale);
// True when the picture shows exactly these modules (sampled at module centres).
bool PictureShowsQr(const QImage& picture, const QrModules& qr);
