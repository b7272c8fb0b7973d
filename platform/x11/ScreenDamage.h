#pragma once
#include <memory>
#include <string>
#include <vector>

#include "PlatformApi.h"

namespace plat::x11 {

// Where the screen changed: the server keeps the changed region of the root
// window (DAMAGE extension), and each Take hands it over and starts a new
// one. The region is read as a whole, not from a stream of events, so a
// burst of drawing cannot overflow it. One connection of its own; callers
// on several threads take turns.
class PLAT_API ScreenDamage {
public:
    struct Rect {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };

    ScreenDamage();
    ~ScreenDamage();
    ScreenDamage(const ScreenDamage&) = delete;
    ScreenDamage& operator=(const ScreenDamage&) = delete;

    // False with a text when there is no display or the server lacks the
    // DAMAGE or XFixes (regions) extension.
    bool Open(std::string* error);
    // The screen rectangles changed since the previous Take (since Open for
    // the first). A request that the server answers after this returns sees
    // the screen as it was at least at the moment of the hand-over, so what
    // changes later is in the next Take. False when the changes cannot be
    // told (the connection is gone): then count the whole screen as changed.
    bool Take(std::vector<Rect>* out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace plat::x11
