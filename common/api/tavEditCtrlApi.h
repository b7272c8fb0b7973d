/*
 * Lists the exports that open the editing dialogs, next to the calls that start, stop and connect
 * their module. The dialog entries take no arguments and return nothing, unlike the engine's
 * exports with similar names: tavEdit_VideoCut needs a source, points and a folder,
 * tavEditCtrl_VideoCut needs none of them. One expansion declares them all.
 */
#pragma once
#include "ModuleExports.h"
#include "WinTypes.h"

// The editing dialogs module's exports, in the order the program binds them.
#define TAV_EDITCTRL_EXPORTS(X)                                                                                        \
    X(tavEditCtrl_Init, int, (const char* token))                                                                      \
    X(tavEditCtrl_Release, void, ())                                                                                   \
    X(tavEditCtrl_SetMainHwnd, void, (HWND hwnd))                                                                      \
    X(tavEditCtrl_VideoScale, void, ())                                                                                \
    X(tavEditCtrl_VideoCut, void, ())                                                                                  \
    X(tavEditCtrl_VideoMerge, void, ())                                                                                \
    X(tavEditCtrl_VideoCover, void, ())                                                                                \
    X(tavEditCtrl_VideoDelete, void, ())                                                                               \
    X(tavEditCtrl_VideoDub, void, ())                                                                                  \
    X(tavEditCtrl_VideoWaterMark, void, ())                                                                            \
    X(tavEditCtrl_VideoSubtitle, void, ())                                                                             \
    X(tavEditCtrl_VideoAudioZoom, void, ())                                                                            \
    X(tavEditCtrl_VideoDenoise, void, ())                                                                              \
    X(tavEditCtrl_VideoTranscode, void, ())

// The position of an entry isn't its tool number. The first dialog listed is VideoScale, yet the
// facade's tool 0 runs VideoCover and VideoScale is tool 7, so don't index this list with an
// EditTool.
TAV_DECLARE_EXPORTS(TAV_EDITCTRL_EXPORTS)
