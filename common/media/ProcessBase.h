#pragma once
#include <atomic>
#include <mutex>
#include <thread>

// Base of the background workers: the subclass puts its work into Run, the
// base runs it once on its own thread. Stopping is cooperative: Stop raises
// stopRequested and waits until Run has returned. A wait on a thread that
// owns windows keeps handling messages sent to it, so a worker that sends to
// that thread cannot hang it.
class ProcessBase {
public:
    ProcessBase() = default;
    virtual ~ProcessBase();
    ProcessBase(const ProcessBase&) = delete;
    ProcessBase& operator=(const ProcessBase&) = delete;

    // 0 started, 1 already running.
    virtual int Start();
    virtual int Stop();
    // Returns only after the thread has ended, whatever ms says.
    virtual int Wait(int ms);
    virtual int Run();
    virtual int SetPause(bool pause);
    virtual int Reset();
    virtual bool IsRunning() { return running.load(); }

protected:
    std::atomic<bool> running{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> paused{false};

private:
    void Join();
    std::mutex threadMutex_; // guards thread_ itself, never held while joining
    std::thread thread_;
    std::atomic<bool> joining_{false}; // a thread joins one taken from thread_
};
