// Ten 4000 x 3000 JPEGs: the material browser painted 20 times, against the
// same files decoded 20 times in full with QImageReader, in the same run.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

#include "SecDlg_Material_Review.h"

// Exits with 1 when a picture cannot be saved or the browser does not list exactly ten. Both
// printed times are means per round of ten pictures, while the ratio divides the two totals.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    for (int i = 0; i < 10; ++i) {
        QImage img(4000, 3000, QImage::Format_RGB32);
        QPainter p(&img);
        p.fillRect(img.rect(), QColor::fromHsv(i * 36, 200, 220));
        // Bars 90 wide every 100 pixels leave gaps of 10, and the modulo keeps each bar inside the
        // height: k = 39 gives y = 2769, so it ends at 2969.
        for (int k = 0; k < 40; ++k)
            p.fillRect(k * 100, (k * 71) % 2800, 90, 200, QColor::fromHsv((i * 36 + k * 9) % 360, 255, 128));
        p.end();
        if (!img.save(dir.filePath(QStringLiteral("pic%1.jpg").arg(i)), "JPG", 85))
            return 1;
    }
    SecDlg_Material_Review browser;
    browser.Show(dir.path());
    if (browser.pictures.size() != 10)
        return 1;
    constexpr int kRounds = 20;
    QElapsedTimer t;
    t.start();
    // Both loops feed this sum and the exit code depends on it, so the measured work has a used
    // result.
    qint64 sink = 0;
    for (int r = 0; r < kRounds; ++r)
        sink += browser.Render().pixel(10, 10);
    const double paintMs = t.nsecsElapsed() / 1e6;
    t.restart();
    for (int r = 0; r < kRounds; ++r)
        for (const QString& path : browser.pictures) {
            // A new reader for each path makes every round read and decode the file again.
            QImageReader reader(path);
            sink += reader.read().width();
        }
    const double decodeMs = t.nsecsElapsed() / 1e6;
    std::printf("material.paint_ms: %.1f\n", paintMs / kRounds);
    std::printf("material.decode_ms: %.1f\n", decodeMs / kRounds);
    std::printf("material.paint_ratio: %.3f\n", paintMs / decodeMs);
    return sink == 42 ? 2 : 0;
}
