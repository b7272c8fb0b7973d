#pragma once
#include <array>
#include <mutex>

#include "WinTypes.h"

// Ten window handles, most recent first, null entries empty. Written on the
// user-interface thread, read by the grab threads as a copy.
class OverlayWindowList {
public:
    static constexpr int kSize = 10;
    using Entries = std::array<HWND, kSize>;

    // A tav_record::ListOp: insert at the front, move to the front, remove;
    // other ops do nothing.
    void Apply(HWND window, int op);
    // Cleared, then the first count handles (at most ten).
    void Assign(const HWND* windows, int count);
    Entries Snapshot() const;

private:
    void Insert(HWND window);
    int Find(HWND window) const;

    mutable std::mutex mutex_;
    Entries entries_{};
};
