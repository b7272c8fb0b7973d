#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "ShowFinder.h"
#include "XConnection.h"

// One step of a command: a key combination (pressed in order, released in
// reverse) or a pause.
struct KeyStep {
    std::vector<unsigned long> keys; // X11 key symbols; empty for a pause
    int waitMs = 0;
};

// The keys of a tavPPT_Func code (tav_show::Func) for a show of a kind;
// empty for tav_show::kToFront and for anything else.
std::vector<KeyStep> CommandKeys(SlideShowKind kind, int code);
// The keys that open the ink colour menu of a WPS show.
std::vector<KeyStep> ColourMenuKeys();

// Drives a show found by the watcher: brings it forward, directly below the
// toolbar so that the toolbar stays clickable over a full-screen show, and
// types keys only once the show has the input focus, so that no key reaches
// another program. Called on the user-interface thread; the connection is
// its own.
class ShowControl {
public:
    // The toolbar's X11 window; 0 when unknown.
    void SetToolbar(std::uint32_t xid);

    // Raises the show and gives it the focus; false when it has gone.
    bool BringForward(const FoundShow& show);
    // True when the input focus (or the window manager's active window) is
    // the show or inside it.
    bool HasFocus(const FoundShow& show);
    // Sends the steps when the show has the focus; false (nothing sent,
    // a log line) otherwise.
    bool SendKeys(const FoundShow& show, const std::vector<KeyStep>& steps);

private:
    std::mutex mutex_;
    XConnection x_;
    std::uint32_t toolbar_ = 0;
};
