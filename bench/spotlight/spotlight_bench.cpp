// Prints spotlight.move_ratio: the time of 300 spot moves, each with the
// repaint it causes, over the time of 300 full-screen QPainter::drawImage of
// the same 1920x1080 picture onto a same-size image (best of five rounds).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "SpotPainter.h"

namespace {
constexpr int kW = 1920;
constexpr int kH = 1080;
constexpr int kMoves = 300;

// Gives neighbouring pixels different colours. Format_RGB32 holds four bytes a pixel, which is why
// a scan line can be written as quint32 values.
QImage MakeScreen()
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int x = 0; x < kW; ++x)
            row[x] = qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF);
    }
    return img;
}

template <typename F> double Seconds(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QImage screen = MakeScreen();
    SpotPainter sp;
    sp.SetPicture(screen);
    QImage canvas(kW, kH, QImage::Format_RGB32);
    QImage close(48, 48, QImage::Format_ARGB32_Premultiplied);
    close.fill(Qt::white);
    const QRect closeRect(kW - 148, kH - 148, 48, 48);
    {
        // An untimed paint of the whole canvas comes first, because the timed moves repaint only
        // the areas around the spot. The block ends this painter before another one opens on the
        // same image.
        QPainter p(&canvas);
        screen_tool::Spot s;
        s.cx = kW / 2;
        s.cy = kH / 2;
        sp.Paint(p, QRegion(canvas.rect()), s, close, closeRect);
    }
    double best = 1e9;
    double bestFull = 1e9;
    for (int round = 0; round < 5; ++round) {
        // Each round starts again from the centre, so all five rounds trace the same path and
        // their times can be compared.
        screen_tool::Spot s;
        s.cx = kW / 2;
        s.cy = kH / 2;
        const double moves = Seconds([&] {
            for (int i = 0; i < kMoves; ++i) {
                // Must be taken before the centre changes: the repaint needs the area the spot
                // leaves as well as the one it enters.
                const QRect before = SpotPainter::Covered(s);
                // Along a circle, as a hand moves it.
                s.cx = kW / 2 + static_cast<int>(600 * std::cos(i * 0.05));
                // The radii are 600 across and 300 down, so the centre stays within x 360 to 1560
                // and y 240 to 840. Steps of 0.05 radian make 300 moves about 2.4 turns.
                s.cy = kH / 2 + static_cast<int>(300 * std::sin(i * 0.05));
                QPainter p(&canvas);
                sp.Paint(p, QRegion(before) + SpotPainter::Covered(s), s, close, closeRect);
            }
        });
        const double full = Seconds([&] {
            for (int i = 0; i < kMoves; ++i) {
                // A painter is opened for each draw here as in the moves above, so both times
                // carry that cost.
                QPainter p(&canvas);
                p.drawImage(0, 0, screen);
            }
        });
        // The two minimums are kept apart, so the printed ratio may pair times from different
        // rounds.
        best = std::min(best, moves);
        bestFull = std::min(bestFull, full);
    }
    std::printf("spotlight.move_ratio: %.3f\n", best / bestFull);
    return 0;
}
