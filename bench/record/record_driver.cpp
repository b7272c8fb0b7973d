// Records the screen through the recorder module's exports:
//   record_driver OUTPUT SECONDS FPS X Y W H [AUDIOTYPE|off]
// Prints the processor seconds the process used while recording, and its
// resident memory after one minute and at the end (for runs over a minute).
#include <dlfcn.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "CallerTokens.h"
#include "tavRecordApi.h"

namespace {
// Adds user and system time over all threads of the process, so threads started by the loaded
// module count too. Only the difference of two calls is of use. With 2 s user, 1 s system and
// 300000 + 200000 microseconds it returns 3.5.
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The first field of statm has to be read to reach the second, the resident page count. With pages
// of 4096 bytes, 25600 of them give 100.0.
double ResidentMiB()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * 4096.0 / 1048576.0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s OUTPUT SECONDS FPS X Y W H [AUDIOTYPE|off]\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(TAV_BIN_DIR) + "/libtavRecord.so";
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
// The export's name serves as the variable, as the symbol looked up and, with _t added, as the
// function type, so a call is checked against the declared signature.
#define BIND(name) auto* name = reinterpret_cast<name##_t*>(dlsym(lib, #name))
    BIND(tavRecord_Init);
    BIND(tavRecord_SetFps);
    BIND(tavRecord_SetRect);
    BIND(tavRecord_SetName);
    BIND(tavRecord_SetAudioType);
    BIND(tavRecord_SetAudioEnable);
    BIND(tavRecord_Video_SetState);
    BIND(tavRecord_Release);
#undef BIND
    tavRecord_Init(tav_token::kRecord);
    const double seconds = std::atof(argv[2]);
    tavRecord_SetFps(std::atoi(argv[3]));
    const int x = std::atoi(argv[4]), y = std::atoi(argv[5]);
    // The rectangle takes right and bottom edges, not a size: X 100 with W 640 gives a right edge
    // of 740.
    tavRecord_SetRect(RECT{x, y, x + std::atoi(argv[6]), y + std::atoi(argv[7])}, false);
    tavRecord_SetName(argv[1]);
    const std::string audio = argc > 8 ? argv[8] : "0";
    tavRecord_SetAudioEnable(audio != "off");
    tavRecord_SetAudioType(audio == "off" ? 0 : std::atoi(audio.c_str()));
    // Prepare opens the output before the processor time is first read, so that cost stays out of
    // cpu_seconds.
    if (tavRecord_Video_SetState(1) != 0) {
        std::fprintf(stderr, "prepare failed\n");
        return 1;
    }
    const double cpu0 = CpuSeconds();
    tavRecord_Video_SetState(0);
    const auto start = std::chrono::steady_clock::now();
    if (seconds > 60) {
        std::this_thread::sleep_until(start + std::chrono::seconds(60));
        std::printf("rss_one_minute_mib %.1f\n", ResidentMiB());
    }
    // Both waits count from start, so the time spent reading and printing the memory at one minute
    // does not lengthen the recording.
    std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds));
    if (seconds > 60)
        std::printf("rss_end_mib %.1f\n", ResidentMiB());
    const auto stop = std::chrono::steady_clock::now();
    tavRecord_Video_SetState(4);
    std::printf("stop_seconds %.3f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count());
    // Read after the stop call has returned, so the work of finishing the file is included, while
    // the release below is not.
    const double cpu = CpuSeconds() - cpu0;
    tavRecord_Release();
    std::printf("cpu_seconds %.3f\n", cpu);
    return 0;
}
