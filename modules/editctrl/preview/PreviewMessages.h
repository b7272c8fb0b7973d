#pragma once
#include "SysMessages.h"

// wParam of WM_EDITPLAYER_STATE.
enum EditPlayerState : int {
    kStatePaused = 0,
    kStatePlaying = 1,
    kStateRangeEnd = 2,
    kStatePosition = 3,
    kStateLoaded = 4,
    kStateLoadFailed = 5, // the load ended without a video (after its box)
};
