// Pictures on the board: a 6000 x 4000 JPEG inserted and shown against a
// plain full decode of the same file, the growth of peak memory during the
// insert, and a turned 960 x 540 picture dragged over the busy page.
#include "picture_bench.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BoardCanvas.h"
#include "BoardCore.h"
#include "NodeType.h"
#include "Node_Picture.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Peak resident memory in kB; ResetPeak starts it again from the current size.
long PeakKb()
{
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "VmHWM:") {
            in >> value;
            return value;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A photograph-like picture: smooth colour ramps with some detail.
bool MakeJpeg(const QString& path, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 255) / size.width(), (y * 255) / size.height(), ((x ^ y) >> 3) & 255);
    }
    return img.save(path, "JPEG", 85);
}

// Collects what the board asks to repaint, as the window does.
class Collect : public BoardHost {
public:
    void Invalidate(const Repaint& r) override { pending |= r; }
    bool IsBoardVisible() const override { return true; }
    Repaint pending;
};

void Show(QImage& window, const BoardCanvas& canvas, const QRect& area)
{
    QPainter p(&window);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), canvas.Frame(), area);
}
} // namespace

void BenchPictures(BoardCore& core, BoardCanvas& canvas, QImage& window, double repaintMs)
{
    QTemporaryDir dir;
    const int runs = 3;
    std::vector<QString> copies;
    {
        const QString big = dir.filePath("photo.jpg");
        MakeJpeg(big, QSize(6000, 4000));
        for (int i = 0; i < runs + 1; ++i) {
            copies.push_back(dir.filePath(QStringLiteral("photo%1.jpg").arg(i)));
            QFile::copy(big, copies.back());
        }
    }

    Collect host;
    core.SetHost(&host);
    std::vector<double> decode, insert;
    for (int i = 0; i < runs; ++i) {
        auto t = Clock::now();
        QImage full = QImageReader(copies[0]).read();
        decode.push_back(Ms(Clock::now() - t));
        full = QImage();

        // Each insert reads a file of its own, so nothing is shared.
        core.SetType(kSelect);
        canvas.Erase(core);
        host.pending = Repaint();
        ResetPeak();
        const long before = PeakKb();
        t = Clock::now();
        core.InsertPicture(copies[i + 1], false);
        Show(window, canvas, canvas.Apply(core, host.pending));
        insert.push_back(Ms(Clock::now() - t));
        if (i == 0)
            std::printf("board.picture_peak_mb: %.1f\n", (PeakKb() - before) / 1024.0);
        core.Undo();
    }
    const double decodeMs = Median(decode), insertMs = Median(insert);
    std::printf("board.picture_decode_ms: %.1f\n", decodeMs);
    std::printf("board.picture_insert_ms: %.1f\n", insertMs);
    std::printf("board.picture_insert_ratio: %.2f\n", insertMs / decodeMs);

    // A 960 x 540 picture turned 30 degrees, dragged over the page.
    const QString pane = dir.filePath("pane.jpg");
    MakeJpeg(pane, QSize(960, 540));
    core.InsertPicture(pane, false);
    auto* pic = dynamic_cast<Node_Picture*>(core.CurPage()->nodes.back().get());
    if (!pic)
        return;
    pic->angle = 30;
    pic->UpdateGeometry();
    canvas.Erase(core);
    const int moves = 1000;
    int x = (pic->x1 + pic->x2) / 2, y = (pic->y1 + pic->y2) / 2;
    core.SetType(kSelect);
    core.OnLButtonDown(x, y);
    Show(window, canvas, canvas.Apply(core, Repaint::Of(Repaint::All)));
    const auto t = Clock::now();
    for (int i = 0; i < moves; ++i) {
        x += i % 200 < 100 ? 1 : -1;
        y += i % 100 < 50 ? 1 : -1;
        core.OnMouseMove(x, y);
        const QRect dirty = canvas.ComposeCurrent(core.Current());
        if (!dirty.isEmpty())
            Show(window, canvas, dirty);
    }
    const double dragMs = Ms(Clock::now() - t) / moves;
    core.OnLButtonUp(x, y);
    std::printf("board.picture_drag_ms: %.3f\n", dragMs);
    std::printf("board.picture_drag_target_ms: %.3f\n", repaintMs / 10);
    core.SetHost(nullptr);
}
