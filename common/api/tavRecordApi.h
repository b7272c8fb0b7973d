/*
 * Gives the recorder's interface as a list that is expanded into declarations here and into facade
 * members elsewhere. State changes, sources, region, file name and sound settings are separate
 * calls, and values come back either as an int or bool result or through a RECT pointer. Changing
 * the video state returns a code, but changing the audio state returns nothing, so an audio caller
 * can't learn the outcome from the call. tavRecord_SetPlayers takes a bare array, so its count
 * must match the number of windows in it.
 */
#pragma once
#include "ModuleExports.h"
#include "WinTypes.h"

// The recorder module's exports, in the order the program binds them. Text is
// UTF-8. _Init: 0 when the token matched, non-zero otherwise.
// Video_SetState(tav_record::kPrepare): 0 ready, -1 failed (WM_RECORD_ERROR
// posted), 1 already running. The states are in RecordStates.h.
#define TAV_RECORD_EXPORTS(X)                                                                                          \
    X(tavRecord_Init, int, (const char* token))                                                                        \
    X(tavRecord_Release, void, ())                                                                                     \
    X(tavRecord_SetMainHwnd, HWND, (HWND hwnd))                                                                        \
    X(tavRecord_Video_SetState, int, (int state))                                                                      \
    X(tavRecord_Audio_SetState, void, (int state))                                                                     \
    X(tavRecord_SetFps, int, (int fps))                                                                                \
    X(tavRecord_SetAudioType, int, (int type))                                                                         \
    X(tavRecord_SetHwnd, void, (HWND window, int type, int op))                                                        \
    X(tavRecord_SetPlayers, void, (HWND * windows, int count))                                                         \
    X(tavRecord_SetZoomFrames, int, (int frames))                                                                      \
    X(tavRecord_SetRect, void, (RECT region, bool zoom))                                                               \
    X(tavRecord_CheckRect, void, (RECT region, RECT * out))                                                            \
    X(tavRecord_Recover, void, ())                                                                                     \
    X(tavRecord_GetRect, void, (RECT * out))                                                                           \
    X(tavRecord_SetName, void, (const char* path))                                                                     \
    X(tavRecord_SetAudioEnable, bool, (bool enable))                                                                   \
    X(tavRecord_SetVolume, int, (int volume))                                                                          \
    X(tavRecord_GetSoundSize, int, ())

// Through the facade, an unbound export answers 0, which for tavRecord_Video_SetState is also the
// code for ready; ask Bound() when the difference matters. An unbound tavRecord_GetRect leaves the
// caller's RECT untouched, so give it a known value before the call.
TAV_DECLARE_EXPORTS(TAV_RECORD_EXPORTS)
