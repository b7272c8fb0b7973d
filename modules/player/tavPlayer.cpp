#include <cstring>

#include "CallerTokens.h"
#include "tavPlayerApi.h"

// No player window exists yet: the window exports return at once.
namespace {
bool gInitialised = false;
HWND gMainWindow = nullptr;
} // namespace

extern "C" {

int tavPlayer_Init(const char* token)
{
    if (!token || std::strcmp(token, tav_token::kPlayer) != 0)
        return 1;
    gInitialised = true;
    return 0;
}

void tavPlayer_Release() {}

HWND tavPlayer_SetMainHwnd(HWND hwnd)
{
    if (gInitialised)
        gMainWindow = hwnd;
    return gMainWindow;
}

void tavPlayer_PlayFile(const char*) {}
void tavPlayer_TempHideVideo() {}
void tavPlayer_TempReshowVideo() {}

} // extern "C"
