#pragma once
#include "WinTypes.h"

// Where both player windows report (WM_PLAYER_EVENT, sent, lParam the
// player window): 1 a file started, 2 activated or deactivated, 3 closed by
// its close button.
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
