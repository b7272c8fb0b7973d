/*
 * Declares the C exports of the editing dialogs module and derives a type from each declaration.
 * The extern "C" linkage keeps the names unmangled, so that a lookup by name finds them. The *_t
 * names are function types, not pointer types: a caller declares tavEditCtrl_Init_t* and casts the
 * looked-up address to it.
 */
#pragma once
#include "WinTypes.h"

// The editing dialogs module's exports. The module defines them; its callers
// bind them by name and use the *_t types below for their pointers, so both
// sides are checked against one list.
#ifndef TAV_EXPORT
#define TAV_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Returns 1 if the token is accepted, else 0. It has to succeed before the dialog calls below do
// anything.
TAV_EXPORT int tavEditCtrl_Init(const char* token);
TAV_EXPORT void tavEditCtrl_Release();
TAV_EXPORT void tavEditCtrl_SetMainHwnd(HWND hwnd);
TAV_EXPORT void tavEditCtrl_VideoScale();
// Like the other dialog calls, blocks the calling thread until the dialog closes, and returns at
// once without a QApplication.
TAV_EXPORT void tavEditCtrl_VideoCut();
TAV_EXPORT void tavEditCtrl_VideoMerge();
TAV_EXPORT void tavEditCtrl_VideoCover();
TAV_EXPORT void tavEditCtrl_VideoDelete();
TAV_EXPORT void tavEditCtrl_VideoDub();
TAV_EXPORT void tavEditCtrl_VideoWaterMark();
TAV_EXPORT void tavEditCtrl_VideoSubtitle();
TAV_EXPORT void tavEditCtrl_VideoAudioZoom();
TAV_EXPORT void tavEditCtrl_VideoDenoise();
TAV_EXPORT void tavEditCtrl_VideoTranscode();
}

using tavEditCtrl_Init_t = decltype(tavEditCtrl_Init);
using tavEditCtrl_Release_t = decltype(tavEditCtrl_Release);
using tavEditCtrl_SetMainHwnd_t = decltype(tavEditCtrl_SetMainHwnd);
using tavEditCtrl_VideoScale_t = decltype(tavEditCtrl_VideoScale);
using tavEditCtrl_VideoCut_t = decltype(tavEditCtrl_VideoCut);
using tavEditCtrl_VideoMerge_t = decltype(tavEditCtrl_VideoMerge);
using tavEditCtrl_VideoCover_t = decltype(tavEditCtrl_VideoCover);
using tavEditCtrl_VideoDelete_t = decltype(tavEditCtrl_VideoDelete);
using tavEditCtrl_VideoDub_t = decltype(tavEditCtrl_VideoDub);
using tavEditCtrl_VideoWaterMark_t = decltype(tavEditCtrl_VideoWaterMark);
using tavEditCtrl_VideoSubtitle_t = decltype(tavEditCtrl_VideoSubtitle);
using tavEditCtrl_VideoAudioZoom_t = decltype(tavEditCtrl_VideoAudioZoom);
using tavEditCtrl_VideoDenoise_t = decltype(tavEditCtrl_VideoDenoise);
using tavEditCtrl_VideoTranscode_t = decltype(tavEditCtrl_VideoTranscode);
