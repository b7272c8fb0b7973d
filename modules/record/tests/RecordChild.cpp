// Records through the recorder module's exports until it is killed:
//   record_child OUTPUT X Y W H
// Says "recording" on its output once the recording has started.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "CallerTokens.h"
#include "tavRecordApi.h"

int main(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    void* lib = dlopen(TAV_BIN_DIR "/libtavRecord.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return 1;
#define BIND(name) auto* name = reinterpret_cast<name##_t*>(dlsym(lib, #name))
    BIND(tavRecord_Init);
    BIND(tavRecord_SetFps);
    BIND(tavRecord_SetRect);
    BIND(tavRecord_SetName);
    BIND(tavRecord_SetAudioType);
    BIND(tavRecord_SetAudioEnable);
    BIND(tavRecord_Video_SetState);
#undef BIND
    tavRecord_Init(tav_token::kRecord);
    tavRecord_SetFps(15);
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    tavRecord_SetRect(RECT{x, y, x + std::atoi(argv[4]), y + std::atoi(argv[5])}, false);
    tavRecord_SetName(argv[1]);
    tavRecord_SetAudioEnable(true);
    tavRecord_SetAudioType(1); // system sound: what is played into the sink
    if (tavRecord_Video_SetState(1) != 0)
        return 1;
    tavRecord_Video_SetState(0);
    std::printf("recording\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
