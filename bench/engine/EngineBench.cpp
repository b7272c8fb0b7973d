// engine_bench SRC PERCENT DST: runs the volume job through the engine module
// as the program does and prints the seconds from the export call to the
// completion report, or exits non-zero when the job failed. The other jobs:
//   engine_bench denoise SRC PASSES DST
//   engine_bench dub SRC NARRATION START_MS END_MS DST MIXED_WAV
//   engine_bench bgmusic SRC MUSIC START_MS VOICE_PERCENT DST MIXED_WAV (looped to the end)
//   engine_bench merge DST SRC... (also prints the peak resident size in MiB)
//   engine_bench cut SRC FOLDER POINT_MS...
//   engine_bench delete SRC DST KEEP_MS... (a keep value "max" is INT_MAX)
//   engine_bench cover SRC HEAD HEAD_SECONDS TAIL TAIL_SECONDS DST
#include <QCoreApplication>
#include <QEventLoop>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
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
    const std::string job = argc > 1 && std::strchr(argv[1], '.') == nullptr ? argv[1] : "volume";
    const int wanted = job == "volume" ? 4 : job == "denoise" ? 5 : 8;
    const bool listed = job == "merge" || job == "cut" || job == "delete";
    if (listed ? argc < 4 : argc != (job == "cover" ? 8 : wanted)) {
        std::fprintf(stderr, "usage: engine_bench [denoise|dub|bgmusic|merge|cut|delete|cover] ARGS...\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    plat::Library lib;
    if (!lib.Open(TAVEDIT_PATH))
        return 3;
    auto init = reinterpret_cast<tavEdit_Init_t*>(lib.Symbol("tavEdit_Init"));
    auto setWindow = reinterpret_cast<tavEdit_SetCurHwnd_t*>(lib.Symbol("tavEdit_SetCurHwnd"));
    auto volume = reinterpret_cast<tavEdit_VideoAudioZoom_t*>(lib.Symbol("tavEdit_VideoAudioZoom"));
    auto denoise = reinterpret_cast<tavEdit_VideoDenoise_t*>(lib.Symbol("tavEdit_VideoDenoise"));
    auto dub = reinterpret_cast<tavEdit_VideoDub_t*>(lib.Symbol("tavEdit_VideoDub"));
    auto music = reinterpret_cast<tavEdit_VideoBgMusic_t*>(lib.Symbol("tavEdit_VideoBgMusic"));
    auto join = reinterpret_cast<tavEdit_VideoMerge_t*>(lib.Symbol("tavEdit_VideoMerge"));
    auto release = reinterpret_cast<tavEdit_Release_t*>(lib.Symbol("tavEdit_Release"));
    auto cut = reinterpret_cast<tavEdit_VideoCut_t*>(lib.Symbol("tavEdit_VideoCut"));
    auto erase = reinterpret_cast<tavEdit_VideoDelete_t*>(lib.Symbol("tavEdit_VideoDelete"));
    auto cover = reinterpret_cast<tavEdit_VideoCover_t*>(lib.Symbol("tavEdit_VideoCover"));
    if (!init || !setWindow || !volume || !denoise || !dub || !music || !join || !release || !cut || !erase || !cover)
        return 3;
    std::function<void()> start;
    if (job == "volume")
        start = [&] { volume(argv[1], std::atoi(argv[2]), argv[3]); };
    else if (job == "denoise")
        start = [&] { denoise(argv[2], std::atoi(argv[3]), argv[4]); };
    else if (job == "dub")
        start = [&] { dub(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), argv[6], argv[7]); };
    else if (job == "bgmusic")
        start = [&] {
            music(argv[2], argv[3], std::atoi(argv[4]), INT_MAX, true, std::atoi(argv[5]), argv[6], argv[7]);
        };
    else if (job == "merge")
        start = [&] { join(std::vector<std::string>(argv + 3, argv + argc), argv[2]); };
    else if (job == "cut" || job == "delete") {
        std::vector<std::int32_t> ms;
        for (int i = 4; i < argc; ++i)
            ms.push_back(std::strcmp(argv[i], "max") == 0 ? INT_MAX : std::atoi(argv[i]));
        if (job == "cut")
            start = [&, ms] { cut(argv[2], ms, argv[3]); };
        else
            start = [&, ms] { erase(argv[2], ms, argv[3]); };
    } else if (job == "cover")
        start = [&] { cover(argv[2], argv[3], std::atoi(argv[4]), argv[5], std::atoi(argv[6]), argv[7]); };
    else
        return 2;
    init(tav_token::kEdit);
    Window w;
    setWindow(w.Hwnd());
    const auto t0 = std::chrono::steady_clock::now();
    start();
    while (!w.done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    release();
    std::printf("%.3f\n", took.count());
    if (job == "merge") {
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        std::printf("%.1f\n", use.ru_maxrss / 1024.0);
    }
    return w.result == 0 ? 0 : 1;
}
