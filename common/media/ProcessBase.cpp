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
    if (!thread_.joinable())
        return 0;
    if (ms >= 0 && thread_.get_id() != std::this_thread::get_id())
        plat::WaitServing([this] { return !running.load(); }, ms);
    Join();
    running.store(false);
    return 0;
}

void ProcessBase::Join()
{
    if (!thread_.joinable())
        return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
        return;
    }
    // Keep serving sent messages until the worker has left Run. A worker
    // that has left already sends nothing: no serving, so a finished job
    // can be destroyed at exit, after this thread's message state is gone.
    // A thread without windows gets no messages: it only joins, without
    // waking up to look for them.
    if (running.load() && plat::OwnsWindows())
        plat::WaitServing([this] { return !running.load(); });
    thread_.join();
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
