// engine_bench SRC PERCENT DST: runs the volume job through the engine module
// as the program does and prints the seconds from the export call to the
// completion report, or exits non-zero when the job failed.
#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <cstdlib>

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
    if (argc != 4) {
        std::fprintf(stderr, "usage: engine_bench SRC PERCENT DST\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    plat::Library lib;
    if (!lib.Open(TAVEDIT_PATH))
        return 3;
    auto init = reinterpret_cast<tavEdit_Init_t*>(lib.Symbol("tavEdit_Init"));
    auto setWindow = reinterpret_cast<tavEdit_SetCurHwnd_t*>(lib.Symbol("tavEdit_SetCurHwnd"));
    auto volume = reinterpret_cast<tavEdit_VideoAudioZoom_t*>(lib.Symbol("tavEdit_VideoAudioZoom"));
    auto release = reinterpret_cast<tavEdit_Release_t*>(lib.Symbol("tavEdit_Release"));
    if (!init || !setWindow || !volume || !release)
        return 3;
    init(tav_token::kEdit);
    Window w;
    setWindow(w.Hwnd());
    const auto t0 = std::chrono::steady_clock::now();
    volume(argv[1], std::atoi(argv[2]), argv[3]);
    while (!w.done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    release();
    std::printf("%.3f\n", took.count());
    return w.result == 0 ? 0 : 1;
}
