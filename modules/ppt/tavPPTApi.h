#pragma once
#include "WinTypes.h"

// The slide-show module's exports. The module defines them; its callers bind
// them by name and use the *_t types below for their pointers, so both sides
// are checked against one list.
#ifndef TAV_EXPORT
#define TAV_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// 0 when the token matched, non-zero otherwise.
TAV_EXPORT int tavPPT_Init(const char* token);
TAV_EXPORT void tavPPT_SetMainHwnd(HWND hwnd);
TAV_EXPORT void tavPPT_Release();
TAV_EXPORT int tavPPT_Func(int code);
TAV_EXPORT int tavPPT_SetColor(COLORREF colour);
TAV_EXPORT void tavPPT_SetRecord(bool record);
// *kind: 0 no show, 1 PowerPoint, 2 WPS; returns the show window or null.
TAV_EXPORT HWND tavPPT_GetHwnd(int* kind);
}

using tavPPT_Init_t = decltype(tavPPT_Init);
using tavPPT_SetMainHwnd_t = decltype(tavPPT_SetMainHwnd);
using tavPPT_Release_t = decltype(tavPPT_Release);
using tavPPT_Func_t = decltype(tavPPT_Func);
using tavPPT_SetColor_t = decltype(tavPPT_SetColor);
using tavPPT_SetRecord_t = decltype(tavPPT_SetRecord);
using tavPPT_GetHwnd_t = decltype(tavPPT_GetHwnd);
