#pragma once
#include <string>
#include <vector>

#include "NotingModules.h"

// The noting modules with what the toolbar's tests set and read around the
// calls: the board's shown state, the slide show the poll finds, the keys
// passed to the board and the usage records. Those four exports are not
// noted among the calls; the board's show is.
class NotedModules : public NotingModules {
public:
    NotedModules()
    {
        On(tavDraw_Show, [this](bool s) { boardShown = s; });
        On(tavDraw_GetShow, [this] { return boardShown; });
        On(tavPPT_GetHwnd, [this](int* kind) {
            *kind = showKind;
            return showWindow;
        });
        On(tavDraw_DealMessage, [this](MSG* m) { keys.push_back(*m); });
        On(tavWeb_Statistics, [this](QString r) { records.push_back(r); });
        Ignore({"tavDraw_GetShow", "tavPPT_GetHwnd", "tavDraw_DealMessage", "tavWeb_Statistics"});
        // A recorder without its queries: the frame keeps the areas it is
        // given and the level meter stays still.
        Remove(tavRecord_CheckRect);
        Remove(tavRecord_GetRect);
        Remove(tavRecord_GetSoundSize);
    }

    bool boardShown = false;
    int showKind = 0;
    HWND showWindow = nullptr;
    std::vector<MSG> keys;
    std::vector<QString> records;
};

inline HWND FakeWindow(std::uintptr_t n)
{
    return reinterpret_cast<HWND>(n);
}
