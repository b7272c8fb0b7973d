#pragma once
#include "ModuleExports.h"
#include "SlideShowNumbers.h"
#include "WinTypes.h"

// The slide-show module's exports, in the order the program binds them.
// _Init: 0 when the token matched, non-zero otherwise.
// GetHwnd: *kind a SlideShowKind (Impress in the PowerPoint role); returns the
// show window or null.
#define TAV_PPT_EXPORTS(X)                                                                                             \
    X(tavPPT_Init, int, (const char* token))                                                                           \
    X(tavPPT_SetMainHwnd, void, (HWND hwnd))                                                                           \
    X(tavPPT_Release, void, ())                                                                                        \
    X(tavPPT_Func, int, (int code))                                                                                    \
    X(tavPPT_SetColor, int, (COLORREF colour))                                                                         \
    X(tavPPT_SetRecord, void, (bool record))                                                                           \
    X(tavPPT_GetHwnd, HWND, (int* kind))

TAV_DECLARE_EXPORTS(TAV_PPT_EXPORTS)
