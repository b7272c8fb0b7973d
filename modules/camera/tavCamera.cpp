#include <cstring>

#include "CallerTokens.h"
#include "tavCameraApi.h"

// No camera window exists yet: the window exports return at once.
namespace {
bool gInitialised = false;
HWND gMainWindow = nullptr;
} // namespace

extern "C" {

int tavCamera_Init(const char* token)
{
    if (!token || std::strcmp(token, tav_token::kCamera) != 0)
        return 1;
    gInitialised = true;
    return 0;
}

HWND tavCamera_SetMainHwnd(HWND hwnd)
{
    if (gInitialised)
        gMainWindow = hwnd;
    return gMainWindow;
}

void tavCamera_Release() {}
void tavCamera_OpenCamera() {}
void tavCamera_CloseAllCamera() {}
void tavCamera_OpenGpy() {}
void tavCamera_TempHideCamera() {}
void tavCamera_TempReshowCamera() {}

} // extern "C"
