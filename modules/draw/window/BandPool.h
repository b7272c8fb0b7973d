#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of worker threads that paint horizontal bands of one picture
// side by side. Run hands band 0 to the caller and the others to the
// workers and returns when all are done.
class BandPool {
public:
    // Bands for this process: up to 8, one per processor it may run on.
    static int DefaultBands();

    explicit BandPool(int bands = DefaultBands());
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int Bands() const { return bands_; }
    // Calls job(b) for every band b in 0 .. Bands() - 1, band 0 on this thread.
    void Run(const std::function<void(int band)>& job);

private:
    void Work(int band);

    const int bands_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    const std::function<void(int)>* job_ = nullptr;
    unsigned long generation_ = 0;
    int pending_ = 0;
    bool stop_ = false;
};
