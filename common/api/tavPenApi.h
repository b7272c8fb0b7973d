#pragma once
#include <string>

#include "ModuleExports.h"
#include "WinTypes.h"

// The pen module's exports, in the order the program binds them.
// Open*Device: *result is the connection mode, or -1 with a UTF-8 text in *message.
#define TAV_PEN_EXPORTS(X)                                                                                             \
    X(tavPen_Init, void, (const char* token))                                                                          \
    X(tavPen_SetMainHwnd, void, (HWND hwnd))                                                                           \
    X(tavPen_SetStrengthPtr, void, (int* strength))                                                                    \
    X(tavPen_Release, void, ())                                                                                        \
    X(tavPen_OpenRFDevice, void, (int* result, std::string* message))                                                  \
    X(tavPen_CloseRFDevice, void, ())                                                                                  \
    X(tavPen_OpenBTDevice, void, (int* result, std::string* message))                                                  \
    X(tavPen_CloseBTDevice, void, ())

TAV_DECLARE_EXPORTS(TAV_PEN_EXPORTS)
