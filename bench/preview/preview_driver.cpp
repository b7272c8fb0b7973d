// Drives the preview for the benchmark.
//   preview_driver play CLIP WIDTH HEIGHT: plays the clip from the start in a
//     window of that size; prints "painted N" and "cpu S" (processor seconds).
//   preview_driver wave FILE: reads the waveform peaks of FILE (no cache);
//     prints "seconds S" and "columns N".
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "VideoPlayer.h"
#include "WavePeaks.h"

namespace {

// User plus system time of the whole process, all threads included, counted from its start.
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Needs argv[2] to argv[4], which main has checked. Returns 1 when the clip cannot be opened or
// started.
int Play(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int w = std::atoi(argv[3]);
    const int h = std::atoi(argv[4]);
    QWidget window;
    window.resize(w, h);
    auto* player = new VideoPlayer(&window);
    player->setGeometry(0, 0, w, h);
    window.show();
    // Handles events for about the given time before app.exec() runs; the 1 ms sleep keeps the
    // wait from taking a whole core and adding to the processor time.
    const auto spin = [&](int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    // Gives the window time to be shown before playback is prepared.
    spin(300);
    if (!player->OpenFile(QString::fromLocal8Bit(argv[2])) || player->StartAndWait() != 0) {
        std::fprintf(stderr, "cannot play %s\n", argv[2]);
        return 1;
    }
    player->SetPause(false);
    // The position counts as the end one frame early: a 10000 ms clip with 40 ms frames ends at
    // 9960.
    const int end = player->DurationMs() - player->FrameMs();
    // Bounds a stalled playback: a 10 s clip is given up after 30 s.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(player->DurationMs() * 2 + 10000);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        // The 200 ms delay leaves the event loop running so that the last pictures can still be
        // painted and counted.
        if (player->position.load() >= end || std::chrono::steady_clock::now() > limit)
            QTimer::singleShot(200, &app, &QCoreApplication::quit);
    });
    check.start(50);
    app.exec();
    std::printf("painted %ld\n", player->PaintedPictures());
    player->CloseFile();
    // No starting value is subtracted, so the figure also covers start-up, opening and closing the
    // clip.
    std::printf("cpu %.3f\n", CpuSeconds());
    return 0;
}

// Times the whole call, opening the file included; a failure prints the reported error and returns
// 1 without figures.
int Wave(const char* path)
{
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<int> peaks;
    QString error;
    if (!preview::PeaksFromVideo(QString::fromLocal8Bit(path), &peaks, &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("seconds %.3f\ncolumns %zu\n", s, peaks.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "play") == 0)
        return Play(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "wave") == 0)
        return Wave(argv[2]);
    std::fprintf(stderr, "usage: preview_driver play CLIP W H | wave FILE\n");
    return 2;
}
