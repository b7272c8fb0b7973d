#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PickBase.h"
#include "ProcessPre.h"
#include "WakeSignal.h"
#include "WinTypes.h"

class RecordClock;
namespace plat::x11 {
class ScreenGrab;
}
struct SwsContext;

// The pictures of a video recording: two threads take turns grabbing the
// region (with overlay windows and the cursor) into 32-bit BGRX pictures and
// offer them strictly alternately. Thread i grabs the pictures due at
// (2m + i) / fps on the recording's time line, so each picture carries the
// time it shows; a thread that falls behind skips to its next due time.
class VideoPick : public PickBase, public ProcessPre {
public:
    VideoPick(const RecordClock* clock, double fps);
    ~VideoPick() override;

    int Start() override; // the two grab threads
    int Stop() override;
    int SetPause(bool pause) override;
    // Signalled whenever a picture is ready (set before the grabber starts).
    void SetWake(WakeSignal* wake) { wake_ = wake; }

    bool TryTake() override;
    void Release() override;
    // Time line seconds of the picture offered now.
    double CurrentTime() const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::string Failure();

    // The step counter of a zoom transition, shared by both threads.
    class Zoom {
    public:
        // The rectangle to grab for the next picture; `following` is the
        // calling thread's own flag.
        RECT Next(bool* following);
        void Reset();

    private:
        std::mutex mutex_;
        int step_ = 0;
    };

private:
    struct Slot {
        std::atomic<bool> ready{false};
        const std::uint8_t* data = nullptr;
        double time = 0.0;
    };

    void GrabLoop(int index);
    const std::uint8_t* Grab(plat::x11::ScreenGrab& g, const RECT& r, std::vector<std::uint8_t>& own, SwsContext** sws);

    const RecordClock* clock_;
    double fps_;
    int width_ = 0;
    int height_ = 0;
    std::thread threads_[2];
    Slot slots_[2];
    int readIndex_ = 0;
    Zoom zoom_;
    std::atomic<int> readyCount_{0};
    // A slot taken, a pause, a resume or a stop: the grab threads wait on it.
    WakeSignal changed_;
    WakeSignal* wake_ = nullptr;
    std::mutex failMutex_;
    std::string failure_;
};
