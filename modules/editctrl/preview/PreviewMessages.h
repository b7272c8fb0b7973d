#pragma once
#include "WinTypes.h"

// Messages between the preview pane, its player, its waveform strip and the
// tool dialog that embeds it.
constexpr UINT WM_EDITPLAYER_STATE = 0x194A;
constexpr UINT WM_WAVE_SEEK = 0x194B;
constexpr UINT WM_PLAY_POSITION = 0x194C;

// wParam of WM_EDITPLAYER_STATE.
enum EditPlayerState : int {
    kStatePaused = 0,
    kStatePlaying = 1,
    kStateRangeEnd = 2,
    kStatePosition = 3,
    kStateLoaded = 4,
};
