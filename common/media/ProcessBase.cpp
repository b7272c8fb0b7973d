#include "ProcessBase.h"

#include <chrono>

#include "messages/Messages.h"
#include "messages/OwnsWindows.h"

ProcessBase::~ProcessBase()
{
    // A subclass whose Run uses its own members stops in its own destructor;
    // this only makes sure no thread outlives the object.
    stopRequested.store(true);
    Join();
}

int ProcessBase::Start()
{
    if (running.load())
        return 1;
    Join(); // a finished thread still attached
    Reset();
    running.store(true);
    std::lock_guard<std::mutex> lk(threadMutex_);
    thread_ = std::thread([this]() {
        Run();
        Reset();
    });
    return 0;
}

int ProcessBase::Stop()
{
    if (running.load()) {
        stopRequested.store(true);
        Wait(0);
    } else {
        Join();
    }
    return 0;
}

int ProcessBase::Wait(int ms)
{
    bool onWorker = false;
    {
        std::lock_guard<std::mutex> lk(threadMutex_);
        if (!thread_.joinable() && !joining_.load())
            return 0;
        onWorker = thread_.get_id() == std::this_thread::get_id();
    }
    if (ms >= 0 && !onWorker)
        plat::WaitServing([this] { return !running.load(); }, ms);
    Join();
    if (onWorker)
        running.store(false);
    return 0;
}

void ProcessBase::Join()
{
    std::thread worker;
    bool joinWaits = false;
    {
        std::lock_guard<std::mutex> lk(threadMutex_);
        if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
            return;
        }
        if (!thread_.joinable()) {
            joinWaits = joining_.load();
        } else {
            worker = std::move(thread_);
            joining_.store(true);
        }
    }
    if (!worker.joinable()) {
        // Another thread joins it: return once that join is done.
        if (joinWaits)
            plat::WaitServing([this] { return !joining_.load(); });
        return;
    }
    // Keep serving sent messages until the worker has left Run. A worker
    // that has left already sends nothing: no serving, so a finished job
    // can be destroyed at exit, after this thread's message state is gone.
    // A thread without windows gets no messages: it only joins, without
    // waking up to look for them.
    if (running.load() && plat::OwnsWindows())
        plat::WaitServing([this] { return !running.load(); });
    worker.join();
    joining_.store(false);
}

int ProcessBase::Run()
{
    return 0;
}

int ProcessBase::SetPause(bool pause)
{
    paused.store(pause);
    return 0;
}

int ProcessBase::Reset()
{
    running.store(false);
    stopRequested.store(false);
    paused.store(false);
    return 0;
}
