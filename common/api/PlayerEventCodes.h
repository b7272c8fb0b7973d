#pragma once

namespace tav_player {

// WM_PLAYER_EVENT's wParam: what a player window tells the program; lParam
// is the player window.
enum Event : int {
    kStarted = 1,   // a file started
    kActivated = 2, // activated or deactivated
    kClosed = 3,    // closed by its close button
};

} // namespace tav_player
