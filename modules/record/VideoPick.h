#pragma once
#include <atomic>
#include <memory>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChangeMask.h"
#include "PickBase.h"
#include "ProcessPre.h"
#include "WakeSignal.h"
#include "WinTypes.h"

class RecordClock;
namespace plat::x11 {
class ScreenDamage;
class ScreenGrab;
} // namespace plat::x11
struct SwsContext;

// The pictures of a video recording: two threads take turns grabbing the
// region (with overlay windows and the cursor) into 32-bit BGRX pictures and
// offer them strictly alternately. Thread i grabs the pictures due at
// (2m + i) / fps on the recording's time line, so each picture carries the
// time it shows; a thread that falls behind skips to its next due time.
//
// The threads grab strictly in turn, so the pictures are grabbed in the
// order they are offered. Where the server tells what changed on the screen
// (DAMAGE), a thread reads again only what changed since its own previous
// picture and what was painted over it (overlays, cursor, the program's own
// windows), and each picture says which parts of it may differ from the
// picture offered before it. Without that, or while a zoom runs or a window
// is captured, every picture is read whole and counts as changed whole.
class VideoPick : public PickBase, public ProcessPre {
public:
    VideoPick(const RecordClock* clock, double fps);
    ~VideoPick() override;

    int Start() override; // the two grab threads
    int Stop() override;
    int SetPause(bool pause) override;
    // Signalled whenever a picture is ready (set before the grabber starts).
    void SetWake(WakeSignal* wake) { wake_ = wake; }
    // Off: every picture is read whole, as without the server's help (set
    // before the grabber starts).
    void SetUseDamage(bool use) { useDamage_ = use; }

    bool TryTake() override;
    void Release() override;
    // Time line seconds of the picture offered now.
    double CurrentTime() const;
    // Where the picture offered now may differ from the one offered before
    // it; null when it may differ anywhere.
    const ChangeMask* CurrentChanges() const;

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
    // Above this share of the picture, or in more parts, a thread reads
    // its picture whole (one request is then cheaper).
    static constexpr double kReadWholeShare = 0.5;
    static constexpr std::size_t kMaxReadParts = 24;

    struct Slot {
        std::atomic<bool> ready{false};
        const std::uint8_t* data = nullptr;
        double time = 0.0;
        ChangeMask changed;
        bool changedAll = true;
    };
    // A grab thread's own picture memory: whether it holds the plain screen
    // picture of `rect` (but for `painted`) that later pictures may build on.
    struct Base {
        bool fresh = false;
        RECT rect{};
        ChangeMask painted;
    };

    void GrabLoop(int index);
    const std::uint8_t* Grab(plat::x11::ScreenGrab& g, const RECT& r, std::vector<std::uint8_t>& own, SwsContext** sws,
                             int index, Base& base, Slot& slot);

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
    bool useDamage_ = true;
    // Pictures grabbed so far: thread (grabs_ % 2) grabs next.
    std::atomic<long long> grabs_{0};
    // The screen's changes and what the grab before painted over its picture;
    // touched in a thread's turn only.
    std::unique_ptr<plat::x11::ScreenDamage> damage_;
    ChangeMask pending_[2]; // changed since thread i's previous picture
    ChangeMask lastPainted_;
    bool lastPlain_ = false; // the picture before was a plain screen picture of lastRect_
    RECT lastRect_{};
    std::mutex failMutex_;
    std::string failure_;
};
