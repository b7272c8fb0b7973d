#pragma once
#include <QString>

#include "WinTypes.h"

// The web client module's exports. The module defines them; its callers bind
// them by name and use the *_t types below for their pointers, so both sides
// are checked against one list.
#ifndef TAV_EXPORT
#define TAV_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// 1 when the module is initialised, else 0.
TAV_EXPORT int tavWeb_Init(const char* token);
TAV_EXPORT void tavWeb_Release();
TAV_EXPORT void tavWeb_CheckToken();
TAV_EXPORT void tavWeb_SetMainHwnd(HWND hwnd);
TAV_EXPORT void tavWeb_Login();
TAV_EXPORT void tavWeb_Logout();
// path: UTF-8, or null to let the teacher choose.
TAV_EXPORT void tavWeb_UploadVideo(const char* path);
TAV_EXPORT void tavWeb_MyVideo();
TAV_EXPORT void tavWeb_FeedBack();
// Called on the program's statistics thread.
TAV_EXPORT void tavWeb_Statistics(QString body);
}

using tavWeb_Init_t = decltype(tavWeb_Init);
using tavWeb_Release_t = decltype(tavWeb_Release);
using tavWeb_CheckToken_t = decltype(tavWeb_CheckToken);
using tavWeb_SetMainHwnd_t = decltype(tavWeb_SetMainHwnd);
using tavWeb_Login_t = decltype(tavWeb_Login);
using tavWeb_Logout_t = decltype(tavWeb_Logout);
using tavWeb_UploadVideo_t = decltype(tavWeb_UploadVideo);
using tavWeb_MyVideo_t = decltype(tavWeb_MyVideo);
using tavWeb_FeedBack_t = decltype(tavWeb_FeedBack);
using tavWeb_Statistics_t = decltype(tavWeb_Statistics);
