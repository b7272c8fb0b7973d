#pragma once
#include <string>

#include "WinTypes.h"

// The pen module's exports. The module defines them; its callers bind them
// by name and use the *_t types below for their pointers, so both sides are
// checked against one list.
#ifndef TAV_EXPORT
#define TAV_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
TAV_EXPORT void tavPen_Init(const char* token);
TAV_EXPORT void tavPen_SetMainHwnd(HWND hwnd);
TAV_EXPORT void tavPen_SetStrengthPtr(int* strength);
TAV_EXPORT void tavPen_Release();
// result: the connection mode, or -1 with a UTF-8 text in *message.
TAV_EXPORT void tavPen_OpenRFDevice(int* result, std::string* message);
TAV_EXPORT void tavPen_CloseRFDevice();
TAV_EXPORT void tavPen_OpenBTDevice(int* result, std::string* message);
TAV_EXPORT void tavPen_CloseBTDevice();
}

using tavPen_Init_t = decltype(tavPen_Init);
using tavPen_SetMainHwnd_t = decltype(tavPen_SetMainHwnd);
using tavPen_SetStrengthPtr_t = decltype(tavPen_SetStrengthPtr);
using tavPen_Release_t = decltype(tavPen_Release);
using tavPen_OpenRFDevice_t = decltype(tavPen_OpenRFDevice);
using tavPen_CloseRFDevice_t = decltype(tavPen_CloseRFDevice);
using tavPen_OpenBTDevice_t = decltype(tavPen_OpenBTDevice);
using tavPen_CloseBTDevice_t = decltype(tavPen_CloseBTDevice);
