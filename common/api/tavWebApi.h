#pragma once
#include <QString>

#include "ModuleExports.h"
#include "WinTypes.h"

// The web client module's exports, in the order the program binds them.
// _Init: 1 when the module is initialised, else 0. UploadVideo: a UTF-8 path,
// or null to let the teacher choose. Statistics runs on the program's
// statistics thread.
#define TAV_WEB_EXPORTS(X)                                                                                             \
    X(tavWeb_Init, int, (const char* token))                                                                           \
    X(tavWeb_Release, void, ())                                                                                        \
    X(tavWeb_SetMainHwnd, void, (HWND hwnd))                                                                           \
    X(tavWeb_Login, void, ())                                                                                          \
    X(tavWeb_Logout, void, ())                                                                                         \
    X(tavWeb_UploadVideo, void, (const char* path))                                                                    \
    X(tavWeb_MyVideo, void, ())                                                                                        \
    X(tavWeb_FeedBack, void, ())                                                                                       \
    X(tavWeb_Statistics, void, (QString body))

// Exported but bound by no caller.
#define TAV_WEB_UNBOUND_EXPORTS(X) X(tavWeb_CheckToken, void, ())

TAV_DECLARE_EXPORTS(TAV_WEB_EXPORTS)
TAV_DECLARE_EXPORTS(TAV_WEB_UNBOUND_EXPORTS)
