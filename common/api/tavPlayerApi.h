#pragma once
#include "ModuleExports.h"
#include "WinTypes.h"

// The player module's exports, in the order the program binds them.
// _Init: 0 when the token matched, non-zero otherwise. PlayFile: a UTF-8 path.
#define TAV_PLAYER_EXPORTS(X)                                                                                          \
    X(tavPlayer_Init, int, (const char* token))                                                                        \
    X(tavPlayer_Release, void, ())                                                                                     \
    X(tavPlayer_SetMainHwnd, HWND, (HWND hwnd))                                                                        \
    X(tavPlayer_PlayFile, void, (const char* path))                                                                    \
    X(tavPlayer_TempHideVideo, void, ())                                                                               \
    X(tavPlayer_TempReshowVideo, void, ())

TAV_DECLARE_EXPORTS(TAV_PLAYER_EXPORTS)
