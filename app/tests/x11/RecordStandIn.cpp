// Stands in for the recorder module in the end-to-end test: binds like the
// real one and writes each capture target it is given to
// record_targets.txt beside the program.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "CallerTokens.h"
#include "WinTypes.h"

#define STANDIN_API extern "C" __attribute__((visibility("default")))

namespace {
std::string TargetsFile()
{
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string("./x");
    return dir.substr(0, dir.rfind('/') + 1) + "record_targets.txt";
}
} // namespace

STANDIN_API int tavRecord_Init(const char* token)
{
    return token && std::strcmp(token, tav_token::kRecord) == 0 ? 0 : 1;
}

STANDIN_API void tavRecord_Release() {}

STANDIN_API HWND tavRecord_SetMainHwnd(HWND hwnd)
{
    return hwnd;
}

STANDIN_API void tavRecord_SetHwnd(HWND window, int type, int op)
{
    if (FILE* f = std::fopen(TargetsFile().c_str(), "a")) {
        std::fprintf(f, "%d %d %d\n", window ? 1 : 0, type, op);
        std::fclose(f);
    }
}
