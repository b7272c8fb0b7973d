#pragma once
#include "WinTypes.h"

// The player module's exports. The module defines them; its callers bind
// them by name and use the *_t types below for their pointers, so both sides
// are checked against one list.
#ifndef TAV_EXPORT
#define TAV_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// 0 when the token matched, non-zero otherwise.
TAV_EXPORT int tavPlayer_Init(const char* token);
TAV_EXPORT void tavPlayer_Release();
TAV_EXPORT HWND tavPlayer_SetMainHwnd(HWND hwnd);
// path: UTF-8.
TAV_EXPORT void tavPlayer_PlayFile(const char* path);
TAV_EXPORT void tavPlayer_TempHideVideo();
TAV_EXPORT void tavPlayer_TempReshowVideo();
}

using tavPlayer_Init_t = decltype(tavPlayer_Init);
using tavPlayer_Release_t = decltype(tavPlayer_Release);
using tavPlayer_SetMainHwnd_t = decltype(tavPlayer_SetMainHwnd);
using tavPlayer_PlayFile_t = decltype(tavPlayer_PlayFile);
using tavPlayer_TempHideVideo_t = decltype(tavPlayer_TempHideVideo);
using tavPlayer_TempReshowVideo_t = decltype(tavPlayer_TempReshowVideo);
