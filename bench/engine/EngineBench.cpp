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
// "engine_bench stop JOB ARGS..." runs the job, stops it at 10 % and prints
// the milliseconds from tavEdit_Stop to the completion report instead.
#include <sys/resource.h>

#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EngineModule.h"

int main(int argc, char** argv)
{
    const bool stopAt10 = argc > 2 && std::strcmp(argv[1], "stop") == 0;
    if (stopAt10) {
        ++argv;
        --argc;
    }
    if (argc > 1 && std::strcmp(argv[1], "volume") == 0) {
        ++argv;
        --argc;
    }
    const std::string job = argc > 1 && std::strchr(argv[1], '.') == nullptr ? argv[1] : "volume";
    const int wanted = job == "volume" ? 4 : job == "denoise" ? 5 : 8;
    const bool listed = job == "merge" || job == "cut" || job == "delete";
    if (listed ? argc < 4 : argc != (job == "cover" ? 8 : wanted)) {
        std::fprintf(stderr, "usage: engine_bench [denoise|dub|bgmusic|merge|cut|delete|cover] ARGS...\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    EngineModule engine;
    if (!engine.Open())
        return 3;
    auto volume = engine.Export<tavEdit_VideoAudioZoom_t>("tavEdit_VideoAudioZoom");
    auto denoise = engine.Export<tavEdit_VideoDenoise_t>("tavEdit_VideoDenoise");
    auto dub = engine.Export<tavEdit_VideoDub_t>("tavEdit_VideoDub");
    auto music = engine.Export<tavEdit_VideoBgMusic_t>("tavEdit_VideoBgMusic");
    auto join = engine.Export<tavEdit_VideoMerge_t>("tavEdit_VideoMerge");
    auto cut = engine.Export<tavEdit_VideoCut_t>("tavEdit_VideoCut");
    auto erase = engine.Export<tavEdit_VideoDelete_t>("tavEdit_VideoDelete");
    auto cover = engine.Export<tavEdit_VideoCover_t>("tavEdit_VideoCover");
    if (!volume || !denoise || !dub || !music || !join || !cut || !erase || !cover)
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
    if (stopAt10) {
        const double ms = engine.RunAndStop(start, 10);
        std::printf("%.1f\n", ms);
        return ms >= 0 ? 0 : 1;
    }
    bool ok = false;
    std::printf("%.3f\n", engine.Run(start, ok));
    if (job == "merge") {
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        std::printf("%.1f\n", use.ru_maxrss / 1024.0);
    }
    return ok ? 0 : 1;
}
