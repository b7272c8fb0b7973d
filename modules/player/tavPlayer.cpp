/*
 * Exports the player as plain C functions, each forwarding to one PlayerModule that the first call
 * builds and all later calls share.
 */
#include "PlayerModule.h"
#include "tavPlayerApi.h"

namespace {

PlayerModule& M()
{
    static PlayerModule module;
    return module;
}

} // namespace

extern "C" {

int tavPlayer_Init(const char* token)
{
    // Turns the module's true into 0.
    return M().Init(token) ? 0 : 1;
}

void tavPlayer_Release()
{
    M().Release();
}

HWND tavPlayer_SetMainHwnd(HWND hwnd)
{
    return M().SetMainHwnd(hwnd);
}

void tavPlayer_PlayFile(const char* path)
{
    M().PlayFile(path);
}

void tavPlayer_TempHideVideo()
{
    M().TempHideVideo();
}

void tavPlayer_TempReshowVideo()
{
    M().TempReshowVideo();
}

} // extern "C"
