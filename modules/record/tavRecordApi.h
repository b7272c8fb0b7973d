#pragma once
#include "WinTypes.h"

// The recorder module's exports. The module defines them; its callers bind
// them by name and use the *_t types below for their pointers, so both sides
// are checked against one list. Text is UTF-8.
#ifndef TAV_EXPORT
#define TAV_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// 0 when the token matched, non-zero otherwise.
TAV_EXPORT int tavRecord_Init(const char* token);
TAV_EXPORT void tavRecord_Release();
TAV_EXPORT HWND tavRecord_SetMainHwnd(HWND hwnd);
// State 1 (prepare): 0 ready, -1 failed (WM_RECORD_ERROR posted), 1 already running.
TAV_EXPORT int tavRecord_Video_SetState(int state);
TAV_EXPORT void tavRecord_Audio_SetState(int state);
TAV_EXPORT int tavRecord_SetFps(int fps);
TAV_EXPORT int tavRecord_SetAudioType(int type);
TAV_EXPORT void tavRecord_SetHwnd(HWND window, int type, int op);
TAV_EXPORT void tavRecord_SetPlayers(HWND* windows, int count);
TAV_EXPORT int tavRecord_SetZoomFrames(int frames);
TAV_EXPORT void tavRecord_SetRect(RECT region, bool zoom);
TAV_EXPORT void tavRecord_CheckRect(RECT region, RECT* out);
TAV_EXPORT void tavRecord_Recover();
TAV_EXPORT void tavRecord_GetRect(RECT* out);
TAV_EXPORT void tavRecord_SetName(const char* path);
TAV_EXPORT bool tavRecord_SetAudioEnable(bool enable);
TAV_EXPORT int tavRecord_SetVolume(int volume);
TAV_EXPORT int tavRecord_GetSoundSize();
}

using tavRecord_Init_t = decltype(tavRecord_Init);
using tavRecord_Release_t = decltype(tavRecord_Release);
using tavRecord_SetMainHwnd_t = decltype(tavRecord_SetMainHwnd);
using tavRecord_Video_SetState_t = decltype(tavRecord_Video_SetState);
using tavRecord_Audio_SetState_t = decltype(tavRecord_Audio_SetState);
using tavRecord_SetFps_t = decltype(tavRecord_SetFps);
using tavRecord_SetAudioType_t = decltype(tavRecord_SetAudioType);
using tavRecord_SetHwnd_t = decltype(tavRecord_SetHwnd);
using tavRecord_SetPlayers_t = decltype(tavRecord_SetPlayers);
using tavRecord_SetZoomFrames_t = decltype(tavRecord_SetZoomFrames);
using tavRecord_SetRect_t = decltype(tavRecord_SetRect);
using tavRecord_CheckRect_t = decltype(tavRecord_CheckRect);
using tavRecord_Recover_t = decltype(tavRecord_Recover);
using tavRecord_GetRect_t = decltype(tavRecord_GetRect);
using tavRecord_SetName_t = decltype(tavRecord_SetName);
using tavRecord_SetAudioEnable_t = decltype(tavRecord_SetAudioEnable);
using tavRecord_SetVolume_t = decltype(tavRecord_SetVolume);
using tavRecord_GetSoundSize_t = decltype(tavRecord_GetSoundSize);
