#pragma once
#include "WinTypes.h"

// Where both player windows report (WM_PLAYER_EVENT, sent, lParam the
// player window; the codes are tav_player::Event).
class PlayerEvents {
public:
    void SetMain(HWND main) { main_ = main; }
    HWND Main() const { return main_; }

    void Started(HWND from) const;
    void Activated(HWND from) const;
    // Only to a main window that is set and still exists.
    void Closed(HWND from) const;

private:
    HWND main_ = nullptr;
};
