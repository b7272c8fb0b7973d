// engine_bench SRC PERCENT DST: runs the volume job through the engine module
// as the program does and prints the seconds from the export call to the
// completion report, or exits non-zero when the job failed.
// engine_bench merge DST SRC...: the same for the merge job; also prints the
// process's peak resident size in MiB.
#include <QCoreApplication>
#include <QEventLoop>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CallerTokens.h"
#include "SysMessages.h"
#include "module/Library.h"
#include "tavEditApi.h"

namespace {
class Window : public plat::MsgTarget {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == WM_EDIT_PROGRESS && wp == 1) {
            done = true;
            result = lp;
        }
        return 0;
    }
    bool done = false;
    LPARAM result = -1;
};
} // namespace

int main(int argc, char** argv)
{
    const bool merge = argc >= 4 && std::string(argv[1]) == "merge";
    if (argc != 4 && !merge) {
        std::fprintf(stderr, "usage: engine_bench SRC PERCENT DST | merge DST SRC...\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    plat::Library lib;
    if (!lib.Open(TAVEDIT_PATH))
        return 3;
    auto init = reinterpret_cast<tavEdit_Init_t*>(lib.Symbol("tavEdit_Init"));
    auto setWindow = reinterpret_cast<tavEdit_SetCurHwnd_t*>(lib.Symbol("tavEdit_SetCurHwnd"));
    auto volume = reinterpret_cast<tavEdit_VideoAudioZoom_t*>(lib.Symbol("tavEdit_VideoAudioZoom"));
    auto join = reinterpret_cast<tavEdit_VideoMerge_t*>(lib.Symbol("tavEdit_VideoMerge"));
    auto release = reinterpret_cast<tavEdit_Release_t*>(lib.Symbol("tavEdit_Release"));
    if (!init || !setWindow || !volume || !join || !release)
        return 3;
    init(tav_token::kEdit);
    Window w;
    setWindow(w.Hwnd());
    const auto t0 = std::chrono::steady_clock::now();
    if (merge)
        join(std::vector<std::string>(argv + 3, argv + argc), argv[2]);
    else
        volume(argv[1], std::atoi(argv[2]), argv[3]);
    while (!w.done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    release();
    std::printf("%.3f\n", took.count());
    if (merge) {
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        std::printf("%.1f\n", use.ru_maxrss / 1024.0);
    }
    return w.result == 0 ? 0 : 1;
}
