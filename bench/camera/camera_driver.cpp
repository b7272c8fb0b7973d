// Drives a camera window for the benchmark.
//   camera_driver SECONDS: shows the first input of TAV_CAMERA_INPUTS in a
//   camera window at its default size for that long from its first frame;
//   prints "frames N" (frames read), "paints N", "cpu S" (processor seconds
//   of the process from the open on), "rss5 K" and "rssEnd K" (resident KiB at 5 s and at
//   the end).
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <algorithm>

#include "Camera.h"
#include "CameraGeometry.h"
#include "CameraPlayer.h"

namespace {

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long ResidentKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    CameraList list;
    auto* window = new Camera(list);
    list.Add(window);
    // An event loop as the program's, without quitting the application
    // (a quit application paints no more).
    const auto spin = [&](std::chrono::steady_clock::time_point until) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        QEventLoop loop;
        QTimer::singleShot(std::max<long long>(0, left.count()), &loop, &QEventLoop::quit);
        loop.exec();
    };
    const double cpu0 = CpuSeconds();
    if (list.Choose() < 0 || !window->Open(list.Choose())) {
        std::fprintf(stderr, "no camera input\n");
        return 1;
    }
    // The time runs from the first frame, as the tool's -t does.
    while (window->View()->FramesRead() < 1)
        spin(std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
    const auto start = std::chrono::steady_clock::now();
    spin(start + std::chrono::seconds(5));
    const long rss5 = ResidentKib();
    spin(start + std::chrono::seconds(seconds));
    const long rssEnd = ResidentKib();
    const long long frames = window->View()->FramesRead();
    const long long paints = window->View()->Paints();
    const double cpu = CpuSeconds() - cpu0;
    list.ReleaseAll();
    std::printf("frames %lld\npaints %lld\ncpu %.3f\nrss5 %ld\nrssEnd %ld\n", frames, paints, cpu, rss5, rssEnd);
    return 0;
}
