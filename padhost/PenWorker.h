#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "PenProcessor.h"
#include "TabletDevice.h"

// The pen worker: PadHost's one reading thread. It reads the tablet's reports
// and hands them to the processor against the latest settings snapshot; 1000
// ms without a report is the pen leaving; a failed read is the tablet's
// removal. Everything it pressed is released when it ends.
namespace padhost {

// The settings and monitors the dialogs publish whole; the worker takes a
// snapshot per report.
class SharedSettings {
public:
    SharedSettings();
    void Publish(const TabletSettings& s);
    void PublishScreens(const ScreenLayout& s);
    void SetCalibrating(bool on) { calibrating_ = on; }
    struct Snapshot {
        std::shared_ptr<const TabletSettings> settings;
        std::shared_ptr<const ScreenLayout> screens;
        bool calibrating;
    };
    Snapshot Get() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const TabletSettings> settings_;
    std::shared_ptr<const ScreenLayout> screens_;
    std::atomic<bool> calibrating_{false};
};

constexpr int kProximityTimeoutMs = 1000;

class PenWorker {
public:
    PenWorker(std::unique_ptr<TabletReader> reader, PenOutput& out, const SharedSettings& settings, LogFn log,
              std::function<void()> onRemoved);
    ~PenWorker();
    void Start();
    // Ends the thread and waits for it.
    void Stop();
    TabletReader& Reader() { return *reader_; }

private:
    void Run();

    std::unique_ptr<TabletReader> reader_;
    PenOutput& out_;
    const SharedSettings& settings_;
    LogFn log_;
    std::function<void()> onRemoved_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace padhost
