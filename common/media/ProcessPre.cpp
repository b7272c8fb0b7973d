#include "ProcessPre.h"

ProcessPre::~ProcessPre()
{
    // Release a body still waiting for go, then stop and join it.
    Stop();
}

int ProcessPre::Stop()
{
    {
        // Raised under the handshake lock, so a body about to wait for go
        // sees it; the next start clears it.
        std::lock_guard<std::mutex> lk(hsMutex_);
        stopRequested.store(true);
        hsCv_.notify_all();
    }
    return ProcessBase::Stop();
}

int ProcessPre::Reset()
{
    // Called by the thread after Run (while running is still set) and by
    // Start before a new thread (running clear).
    const bool fromWorker = running.load();
    ProcessBase::Reset();
    if (fromWorker) {
        std::lock_guard<std::mutex> lk(hsMutex_);
        ended_ = true;
        hsCv_.notify_all();
    }
    return 0;
}

int ProcessPre::StartAndWait()
{
    if (IsRunning())
        return 1;
    {
        std::lock_guard<std::mutex> lk(hsMutex_);
        preparing_ = true;
        ready_ = false;
        ended_ = false;
        go_ = false;
        goPending_ = true;
    }
    if (Start() != 0) {
        std::lock_guard<std::mutex> lk(hsMutex_);
        preparing_ = false;
        return 1;
    }
    std::unique_lock<std::mutex> lk(hsMutex_);
    hsCv_.wait(lk, [this] { return ready_ || ended_; });
    preparing_ = false;
    return ready_ ? 0 : -1;
}

int ProcessPre::Go()
{
    std::lock_guard<std::mutex> lk(hsMutex_);
    if (goPending_) {
        go_ = true;
        goPending_ = false;
        hsCv_.notify_all();
    }
    return 0;
}

bool ProcessPre::GoPending()
{
    std::lock_guard<std::mutex> lk(hsMutex_);
    return goPending_;
}

void ProcessPre::ReportReady()
{
    std::lock_guard<std::mutex> lk(hsMutex_);
    if (preparing_) {
        ready_ = true;
        hsCv_.notify_all();
    }
}

bool ProcessPre::WaitGo()
{
    std::unique_lock<std::mutex> lk(hsMutex_);
    // A plain Start (no prepare) goes on at once.
    if (!goPending_ && !go_)
        return !stopRequested.load();
    hsCv_.wait(lk, [this] { return go_ || stopRequested.load(); });
    return go_ && !stopRequested.load();
}

bool ProcessPre::ReportReadyAndWaitGo()
{
    ReportReady();
    return WaitGo();
}

void ProcessPre::ReportEnded()
{
    std::lock_guard<std::mutex> lk(hsMutex_);
    ended_ = true;
    hsCv_.notify_all();
}
