/*
 * Maps window handles to X11 window ids for the whole process, behind one mutex that both calls
 * take.
 */
#include "x11/NativeWindow.h"

#include <mutex>
#include <unordered_map>

namespace plat::x11 {
namespace {
std::mutex g_mutex;
std::unordered_map<HWND, std::uint32_t>& Table()
{
    // Built on first use, so calls during static initialisation find it ready.
    static std::unordered_map<HWND, std::uint32_t> table;
    return table;
}
} // namespace

void SetNativeWindow(HWND hwnd, std::uint32_t xid)
{
    if (!hwnd)
        return;
    std::lock_guard<std::mutex> lk(g_mutex);
    if (xid)
        Table()[hwnd] = xid;
    else
        Table().erase(hwnd);
}

std::uint32_t NativeWindow(HWND hwnd)
{
    if (!hwnd)
        return 0;
    std::lock_guard<std::mutex> lk(g_mutex);
    auto it = Table().find(hwnd);
    return it == Table().end() ? 0 : it->second;
}

} // namespace plat::x11
