#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "OverlayWindowList.h"
#include "WinTypes.h"

// The recorder's module-wide settings: written by the exports on the
// user-interface thread, read by the recording threads. Each value is
// written by one side; rectangles and texts are read whole under a lock.
class RecordSettings;
// The frame rate of a recording: the stored one, 25 when none was set.
double RecordFps(int stored);

class RecordSettings {
public:
    static RecordSettings& Get();

    std::atomic<bool> initialised{false};
    std::atomic<HWND> mainWindow{nullptr};
    std::atomic<HWND> captureWindow{nullptr};
    std::atomic<int> captureMode{0}; // tav_record::kDesktop, kBoard or kSlideShow
    std::atomic<HWND> extraWindow{nullptr};
    std::atomic<bool> extraOverlayOn{false};
    OverlayWindowList cameraWindows;
    OverlayWindowList playerWindows;
    OverlayWindowList presetWindows;
    std::atomic<bool> zoomActive{false};
    std::atomic<int> zoomFrames{30};
    std::atomic<int> fps{0};
    std::atomic<int> audioType{0};
    std::atomic<bool> audioEnabled{true};
    std::atomic<int> volume{100};
    std::atomic<int> soundLevel{0};
    std::atomic<bool> videoActive{false};

    RECT RequestedRect() const;
    RECT CurrentRect() const;
    RECT PreviousRect() const;
    RECT GrabRect() const;
    void SetGrabRect(const RECT& r);
    // The region sized to the screen, nothing else changed (module load).
    void SetScreenSize(int width, int height);

    // The region to record, with a zoom transition when asked.
    void SetRect(const RECT& region, bool zoom);
    // Back to the region before the last zoom; nothing when there was none.
    void Recover();
    // The grabbed region during a zoom, else the requested one.
    RECT ShownRect() const;

    std::string OutputName() const;
    void SetOutputName(const char* path);

    // The frame rates the recorder takes: 1 to 60; anything else is clamped.
    static constexpr int kMinFps = 1;
    static constexpr int kMaxFps = 60;
    static int ClampFps(int fps) { return fps < kMinFps ? kMinFps : fps > kMaxFps ? kMaxFps : fps; }

    static bool IsUnset(const RECT& r) { return r == RECT{-1, -1, -1, -1}; }

private:
    RecordSettings() = default;
    mutable std::mutex mutex_;
    RECT requestedRect_{};
    RECT currentRect_{};
    RECT previousRect_{-1, -1, -1, -1};
    RECT grabRect_{};
    std::string outputName_;
};
