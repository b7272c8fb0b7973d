#pragma once
#include <atomic>
#include <cstdint>

#include "ProcessBase.h"
#include "ShowFinder.h"
#include "XConnection.h"

// The watcher: twice a second looks for a slide show and keeps its kind and
// windows in one atomic word, so that a reader takes all of them at once.
class PPTCheck : public ProcessBase {
public:
    int Run() override;
    // The show as last seen; kind 0 when none.
    FoundShow Current() const;

private:
    void Publish(const FoundShow& show);
    // kind in the top byte, the client window in the low 32 bits; the
    // top-level window is looked up again when a command needs it.
    std::atomic<std::uint64_t> seen_{0};
    XConnection x_; // the watcher thread's own
};
