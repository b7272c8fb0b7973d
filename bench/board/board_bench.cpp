// Draws a page of 2,000 pencil strokes of 200 points on a 1920x1080 board
// and times the page drawn anew and one full repaint (page brought up to
// date, frame composed and shown), an undo of the newest stroke, switches
// between two such pages, the adding of one point to the live stroke
// (composed and shown), a point eraser's moves and release, a select press
// that hits nothing, and the drag of each teaching tool; then the picture figures (picture_bench.cpp)
// over the same page.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "BandPool.h"
#include "BoardCanvas.h"
#include "BoardCore.h"
#include "BoardGlobals.h"
#include "NodeBase_Teach.h"
#include "NodeType.h"
#include "picture_bench.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// What the window does with a changed area: copy it from the frame.
void Show(QImage& window, const BoardCanvas& canvas, const QRect& area)
{
    QPainter p(&window);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), canvas.Frame(), area);
}

// Collects what the board asks to repaint, as the window does.
class Collect : public BoardHost {
public:
    void Invalidate(const Repaint& r) override { pending |= r; }
    bool IsBoardVisible() const override { return true; }
    Repaint pending;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const QSize size(1920, 1080);
    SetBoardScreenSize(size);
    BoardCanvas canvas;
    canvas.Resize(size);
    QImage window(size, QImage::Format_RGB32);
    BoardCore core;
    core.SetType(kPencil);
    core.SetWidth(3);
    core.SetColor(RGB(20, 20, 160));
    core.BoardFunc(5);

    // Handwriting-like strokes: a heading that turns smoothly, 3 pixels a
    // point, with a pixel of noise.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> step(-1, 1);
    auto drawStrokes = [&](int count) {
        for (int s = 0; s < count; ++s) {
            double x = unit(rng) * size.width(), y = unit(rng) * size.height();
            double heading = unit(rng) * 6.283, turn = 0;
            core.OnLButtonDown(int(x), int(y));
            for (int i = 0; i < 198; ++i) {
                turn = std::clamp(turn + (unit(rng) - 0.5) * 0.1, -0.25, 0.25);
                heading += turn;
                x = std::clamp(x + 3 * std::cos(heading), 0.0, size.width() - 1.0);
                y = std::clamp(y + 3 * std::sin(heading), 0.0, size.height() - 1.0);
                core.OnMouseMove(int(x) + step(rng), int(y) + step(rng));
            }
            core.OnLButtonUp(int(x), int(y));
        }
    };
    drawStrokes(2000);

    // The whole page drawn anew, as after a change of its background, then
    // the full repaint of the page as it stands (what the window shows).
    std::vector<double> redraw, repaint;
    for (int i = 0; i < 7; ++i) {
        const auto t0 = Clock::now();
        canvas.Redraw(core);
        Show(window, canvas, window.rect());
        redraw.push_back(Ms(Clock::now() - t0));
    }
    for (int i = 0; i < 7; ++i) {
        const auto t0 = Clock::now();
        canvas.Erase(core);
        Show(window, canvas, window.rect());
        repaint.push_back(Ms(Clock::now() - t0));
    }

    // Undo of the newest stroke as the window repaints it, then its redo.
    Collect host;
    core.SetHost(&host);
    std::vector<double> undo;
    for (int i = 0; i < 7; ++i) {
        host.pending = Repaint();
        const auto t = Clock::now();
        core.Undo();
        Show(window, canvas, canvas.Apply(core, host.pending));
        undo.push_back(Ms(Clock::now() - t));
        host.pending = Repaint();
        core.Redo();
        Show(window, canvas, canvas.Apply(core, host.pending));
    }

    // A second page of as many strokes, then back and forth between the two.
    core.BoardFunc(kNextPage);
    drawStrokes(2000);
    canvas.Erase(core);
    Show(window, canvas, window.rect());
    std::vector<double> switches;
    for (int i = 0; i < 9; ++i) {
        host.pending = Repaint();
        const auto t = Clock::now();
        core.BoardFunc(i % 2 ? kNextPage : kPreviousPage);
        Show(window, canvas, canvas.Apply(core, host.pending));
        switches.push_back(Ms(Clock::now() - t));
    }
    core.SetHost(nullptr);

    // One live stroke across the screen, a point per mouse move.
    const int points = 2000;
    int x = 100, y = 540;
    core.OnLButtonDown(x, y);
    canvas.ComposeCurrent(core.Current());
    const auto t0 = Clock::now();
    for (int i = 0; i < points; ++i) {
        x = 100 + (i * 1700) / points;
        y = 540 + ((i / 50) % 2 ? 40 : -40) + step(rng);
        core.OnMouseMove(x, y);
        const QRect dirty = canvas.ComposeCurrent(core.Current());
        if (!dirty.isEmpty())
            Show(window, canvas, dirty);
    }
    const double addPoint = Ms(Clock::now() - t0) / points;
    core.OnLButtonUp(x, y);
    canvas.Erase(core);

    // A point eraser of size 8 across the page, a point per mouse move,
    // composed and shown as the live stroke is; then its release.
    core.SetType(kPointEraser);
    core.SetWidth(8);
    x = 100;
    y = 300;
    core.OnLButtonDown(x, y);
    Show(window, canvas, canvas.ComposeCurrent(core.Current()));
    std::vector<double> moves;
    for (int i = 0; i < points; ++i) {
        x = 100 + (i * 1700) / points;
        y = 300 + ((i / 50) % 2 ? 40 : -40) + step(rng);
        const auto t = Clock::now();
        core.OnMouseMove(x, y);
        const QRect dirty = canvas.ComposeCurrent(core.Current());
        if (!dirty.isEmpty())
            Show(window, canvas, dirty);
        moves.push_back(Ms(Clock::now() - t));
    }
    auto mean = [](auto from, auto to) { return std::accumulate(from, to, 0.0) / std::distance(from, to); };
    const double eraseFirst = mean(moves.begin(), moves.begin() + 200);
    const double eraseLast = mean(moves.end() - 200, moves.end());
    auto t1 = Clock::now();
    const Repaint released = core.OnLButtonUp(x, y);
    Show(window, canvas, canvas.Apply(core, released));
    const double eraseRelease = Ms(Clock::now() - t1);

    // 500 shapes and 100 area erasers on the left, then select presses on
    // the right that hit nothing: the whole search, no repaint.
    const int shapes[] = {kLine, kDashLine, kEllipse, kRect, kArrow};
    for (int i = 0; i < 600; ++i) {
        core.SetType(i < 500 ? shapes[i % 5] : kAreaEraser);
        core.SetWidth(3);
        const int ax = int(unit(rng) * 800), ay = int(unit(rng) * 1000);
        core.OnLButtonDown(ax, ay);
        core.OnMouseMove(ax + 40, ay + 30);
        core.OnLButtonUp(ax + 80, ay + 60);
    }
    core.SetType(kSelect);
    core.Select(nullptr);
    std::vector<double> hits;
    for (int i = 0; i < 21; ++i) {
        const auto t = Clock::now();
        core.OnLButtonDown(1800, 60 + i * 40);
        hits.push_back(Ms(Clock::now() - t));
        core.OnLButtonUp(1800, 60 + i * 40);
    }

    // Each teaching tool, 800 pixels long (compasses 400 open) at 30
    // degrees, grabbed by its body with the select tool and dragged 1,000
    // moves over the page, each move composed and shown.
    struct ToolRun {
        const char* name;
        int style;
        int length;
    };
    const ToolRun toolRuns[] = {{"ruler", kRuler, 800},
                                {"protractor", kProtractor, 800},
                                {"set_square_30", kTriangular30, 800},
                                {"set_square_45", kTriangular45, 800},
                                {"compasses", kCompasses, 400}};
    double toolDrag = 0;
    for (const ToolRun& t : toolRuns) {
        const QPoint a(300, 800);
        const QPoint b(a.x() + int(t.length * std::cos(M_PI / 6)), a.y() - int(t.length * std::sin(M_PI / 6)));
        core.SetType(t.style);
        core.OnLButtonDown(a.x(), a.y());
        core.OnMouseMove(b.x(), b.y());
        core.OnLButtonUp(b.x(), b.y());
        NodeBase* tool = core.CurPage()->nodes.back().get();
        canvas.Erase(core);
        // A point of the body.
        QPoint grip = (a + b) / 2;
        if (auto* teach = dynamic_cast<NodeBase_Teach*>(tool); teach && teach->region)
            for (const QRect& r : *teach->region)
                if (r.width() > 2 && tool->HitTest(r.center().x(), r.center().y()) == kHitMove) {
                    grip = r.center();
                    break;
                }
        if (tool->HitTest(grip.x(), grip.y()) != kHitMove)
            std::fprintf(stderr, "board_bench: no grip on the %s\n", t.name);
        core.OnLButtonDown(grip.x(), grip.y());
        Show(window, canvas, canvas.Apply(core, Repaint::Of(Repaint::All)));
        const auto t2 = Clock::now();
        for (int i = 1; i <= 1000; ++i) {
            core.OnMouseMove(grip.x() + i, grip.y() - i / 4);
            const QRect dirty = canvas.ComposeCurrent(core.Current());
            if (!dirty.isEmpty())
                Show(window, canvas, dirty);
        }
        const double perMove = Ms(Clock::now() - t2) / 1000;
        core.OnLButtonUp(grip.x() + 1000, grip.y() - 250);
        canvas.Erase(core);
        std::printf("board.tool_drag_%s_ms: %.4f\n", t.name, perMove);
        toolDrag = std::max(toolDrag, perMove);
    }

    // What handing out the bands costs: the pool's workers against a new
    // thread per band, each band doing nothing.
    BandPool pool;
    const int bands = pool.Bands();
    std::vector<double> pooled, spawned;
    for (int i = 0; i < 200; ++i) {
        auto t = Clock::now();
        pool.Run([](int) {});
        pooled.push_back(Ms(Clock::now() - t) * 1000);
        t = Clock::now();
        std::vector<std::thread> threads;
        for (int b = 1; b < bands; ++b)
            threads.emplace_back([] {});
        for (std::thread& th : threads)
            th.join();
        spawned.push_back(Ms(Clock::now() - t) * 1000);
    }

    std::printf("board.repaint_ms: %.3f\n", Median(repaint));
    std::printf("board.redraw_ms: %.3f\n", Median(redraw));
    std::printf("board.undo_ms: %.3f\n", Median(undo));
    std::printf("board.page_switch_ms: %.3f\n", Median(switches));
    std::printf("board.band_pool_us: %.1f\n", Median(pooled));
    std::printf("board.band_threads_us: %.1f\n", Median(spawned));
    std::printf("board.add_point_ms: %.4f\n", addPoint);
    std::printf("board.erase_move_ms: %.4f\n", eraseLast);
    std::printf("board.erase_move_first_ms: %.4f\n", eraseFirst);
    std::printf("board.erase_release_ms: %.3f\n", eraseRelease);
    std::printf("board.hit_test_ms: %.4f\n", Median(hits));
    std::printf("board.tool_drag_ms: %.4f\n", toolDrag);
    // Against drawing the whole page, which a drag must stay far below.
    std::printf("board.tool_drag_per_repaint: %.4f\n", toolDrag / Median(redraw));
    std::fflush(stdout);
    BenchPictures(core, canvas, window, Median(redraw));
    return 0;
}
