#pragma once
#include "WinTypes.h"

// The camera module's exports. The module defines them; its callers bind
// them by name and use the *_t types below for their pointers, so both sides
// are checked against one list.
#ifndef TAV_EXPORT
#define TAV_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
TAV_EXPORT int tavCamera_Init(const char* token);
TAV_EXPORT HWND tavCamera_SetMainHwnd(HWND hwnd);
TAV_EXPORT void tavCamera_Release();
TAV_EXPORT void tavCamera_OpenCamera();
TAV_EXPORT void tavCamera_CloseAllCamera();
TAV_EXPORT void tavCamera_OpenGpy();
TAV_EXPORT void tavCamera_TempHideCamera();
TAV_EXPORT void tavCamera_TempReshowCamera();
}

using tavCamera_Init_t = decltype(tavCamera_Init);
using tavCamera_SetMainHwnd_t = decltype(tavCamera_SetMainHwnd);
using tavCamera_Release_t = decltype(tavCamera_Release);
using tavCamera_OpenCamera_t = decltype(tavCamera_OpenCamera);
using tavCamera_CloseAllCamera_t = decltype(tavCamera_CloseAllCamera);
using tavCamera_OpenGpy_t = decltype(tavCamera_OpenGpy);
using tavCamera_TempHideCamera_t = decltype(tavCamera_TempHideCamera);
using tavCamera_TempReshowCamera_t = decltype(tavCamera_TempReshowCamera);
