#pragma once
#include <condition_variable>
#include <mutex>

#include "ProcessBase.h"

// A worker with a two-step start: StartAndWait starts the thread and blocks
// until the body has done its slow set-up and called ReportReady (or has
// ended without it); the body then waits until the controller calls Go.
// A stop request also releases a body waiting for go, so a prepared worker
// that never got go can always be stopped or destroyed.
class ProcessPre : public ProcessBase {
public:
    ProcessPre() = default;
    ~ProcessPre() override;

    int Stop() override;
    int Reset() override;

    // 0 ready, -1 the body ended during its set-up, 1 already running.
    virtual int StartAndWait();
    // Releases a prepared body; without a prepare it does nothing.
    virtual int Go();

    // True between a prepare and the following Go (the go event exists).
    bool GoPending();

protected:
    // Body side: signals ready when a prepare waits, then waits for go.
    // Returns false when a stop was requested instead of go.
    bool ReportReadyAndWaitGo();
    // Body side, for bodies that report on several threads: ReportReady once,
    // then each thread calls WaitGo.
    void ReportReady();
    bool WaitGo();
    // For bodies on threads of their own: the set-up failed, a waiting
    // prepare returns -1.
    void ReportEnded();

private:
    std::mutex hsMutex_;
    std::condition_variable hsCv_;
    bool preparing_ = false; // a prepare waits for ready
    bool ready_ = false;
    bool ended_ = false;
    bool goPending_ = false; // prepared, go not yet given
    bool go_ = false;
};
