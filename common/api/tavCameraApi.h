/*
 * Holds the camera exports as one X-macro list of name, return type and parenthesised parameters,
 * so that the declarations here, the facade and the tests all expand the same entries and can't
 * drift apart.
 */
#pragma once
#include "ModuleExports.h"
#include "WinTypes.h"

// The camera module's exports, in the order the program binds them.
#define TAV_CAMERA_EXPORTS(X)                                                                                          \
    X(tavCamera_Init, int, (const char* token))                                                                        \
    X(tavCamera_SetMainHwnd, HWND, (HWND hwnd))                                                                        \
    X(tavCamera_Release, void, ())                                                                                     \
    X(tavCamera_OpenCamera, void, ())                                                                                  \
    X(tavCamera_CloseAllCamera, void, ())                                                                              \
    X(tavCamera_OpenGpy, void, ())                                                                                     \
    X(tavCamera_TempHideCamera, void, ())                                                                              \
    X(tavCamera_TempReshowCamera, void, ())

// Puts the listed signatures in front of any source that includes this header, so a definition
// such as tavCamera_OpenGpy(int) no longer compiles against its empty parameter list.
TAV_DECLARE_EXPORTS(TAV_CAMERA_EXPORTS)
