/*
 * Runs one job at a time on long-lived threads: Run publishes it under the mutex and raises the
 * generation, each worker runs it for its own band and counts itself off, and Run returns when the
 * count reaches zero. Calls to Run must not overlap, since they share these fields.
 */
#include "BandPool.h"

#include <sched.h>

#include <algorithm>

int BandPool::DefaultBands()
{
    // The processors this process may run on, which a CPU affinity (taskset,
    // a container's limit) can make fewer than the machine has: more bands
    // than those only queue behind each other.
    int cpus = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cpus = CPU_COUNT(&set);
    return std::clamp(cpus, 1, 8);
}

BandPool::BandPool(int bands) : bands_(std::max(bands, 1))
{
    // Band 0 belongs to the caller, so 8 bands need 7 threads.
    for (int b = 1; b < bands_; ++b)
        workers_.emplace_back([this, b] { Work(b); });
}

BandPool::~BandPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    start_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void BandPool::Work(int band)
{
    unsigned long seen = 0;
    for (;;) {
        const std::function<void(int)>* job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Comparing generations catches a job published before this thread began to wait, and
            // keeps it from running one job twice.
            start_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
            job = job_;
        }
        (*job)(band);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--pending_ == 0)
                done_.notify_one();
        }
    }
}

void BandPool::Run(const std::function<void(int)>& job)
{
    if (bands_ > 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        pending_ = bands_ - 1;
        ++generation_;
    }
    start_.notify_all();
    job(0);
    if (bands_ > 1) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Workers hold a pointer to the caller's function, so it must outlive their last call.
        done_.wait(lock, [&] { return pending_ == 0; });
        job_ = nullptr;
    }
}
