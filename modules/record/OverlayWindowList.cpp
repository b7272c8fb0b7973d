/*
 * Keeps a short list of windows in order of recency, changed by Apply and Assign and read through
 * Snapshot. Those three take the mutex; Insert and Find do not, and rely on the caller holding it.
 */
#include "OverlayWindowList.h"

#include <algorithm>

#include "RecordTargets.h"

void OverlayWindowList::Insert(HWND window)
{
    // Shifts from the back because the ranges overlap; the tenth entry falls out.
    std::move_backward(entries_.begin(), entries_.end() - 1, entries_.end());
    entries_[0] = window;
}

int OverlayWindowList::Find(HWND window) const
{
    // Empty slots are skipped, so a null window is never found.
    for (int i = 0; i < kSize; ++i)
        if (entries_[i] && entries_[i] == window)
            return i;
    return -1;
}

void OverlayWindowList::Apply(HWND window, int op)
{
    std::lock_guard<std::mutex> lk(mutex_);
    switch (op) {
    case tav_record::kInsertFront:
        Insert(window);
        break;
    case tav_record::kMoveFront: {
        const int i = Find(window);
        if (i < 0)
            break;
        // The later entries move forward; the tenth keeps its value.
        std::move(entries_.begin() + i + 1, entries_.end(), entries_.begin() + i);
        // Moving C in A B C D to the front gives C A B D; the doubled tenth entry is pushed out.
        Insert(window);
        break;
    }
    case tav_record::kRemove: {
        const int i = Find(window);
        if (i < 0)
            break;
        std::move(entries_.begin() + i + 1, entries_.end(), entries_.begin() + i);
        // The shift left the last entry twice.
        entries_[kSize - 1] = nullptr;
        break;
    }
    default:
        break;
    }
}

void OverlayWindowList::Assign(const HWND* windows, int count)
{
    std::lock_guard<std::mutex> lk(mutex_);
    entries_.fill(nullptr);
    if (!windows)
        return;
    for (int i = 0; i < std::min(count, kSize); ++i)
        entries_[i] = windows[i];
}

OverlayWindowList::Entries OverlayWindowList::Snapshot() const
{
    std::lock_guard<std::mutex> lk(mutex_);
    return entries_;
}
