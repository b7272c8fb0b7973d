#pragma once
#include <cstdint>
#include <functional>

#include "PlatformApi.h"

// Numbered messages between windows and threads.
//
// A window is any object derived from MsgTarget; its handle names it for its
// whole life and is never reused. Messages to a handle whose window is gone
// are dropped. SendMessage runs the handler at once on the owner's thread,
// or blocks a caller on another thread until the owner has run it; while it
// blocks, the caller keeps handling messages sent to its own thread, so two
// threads that send to each other cannot hang. PostMessage queues the message
// on the owner's Qt event loop.
namespace plat {

struct HWND__;
using HWND = HWND__*;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;

class PLAT_API MsgTarget {
public:
    MsgTarget();
    virtual ~MsgTarget();
    MsgTarget(const MsgTarget&) = delete;
    MsgTarget& operator=(const MsgTarget&) = delete;

    HWND Hwnd() const { return hwnd_; }
    // Runs on the owner's thread for every message that reaches this window.
    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) = 0;

protected:
    // A subclass whose handlers touch members destroyed before ~MsgTarget
    // detaches first; later messages to the handle are dropped.
    void DetachHandle();

private:
    HWND hwnd_;
};

PLAT_API LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
PLAT_API bool PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
PLAT_API bool IsWindow(HWND hwnd);

// Timers run on the window's owner thread and arrive as WM_TIMER with the id.
// Setting an id again restarts it with the new period.
PLAT_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
PLAT_API bool KillTimer(HWND hwnd, UINT_PTR id);

// Handles messages sent to the calling thread until done() holds or the
// time-out (milliseconds, negative: none) passes. For a thread that waits
// for a worker which may send to it. True when done() held.
PLAT_API bool WaitServing(const std::function<bool()>& done, int timeoutMs = -1);

// Handles the messages sent to the calling thread that are waiting now.
PLAT_API void ServeSentMessages();

// Message maps: a table of (message, member handler) for a window class.
template <class T> struct MsgEntry {
    UINT msg;
    LRESULT (T::*handler)(WPARAM, LPARAM);
};

template <class T, std::size_t N>
bool DispatchMessage(T* self, const MsgEntry<T> (&table)[N], UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    for (const auto& e : table) {
        if (e.msg == msg) {
            *result = (self->*e.handler)(wp, lp);
            return true;
        }
    }
    return false;
}

} // namespace plat
