/*
 * Runs the thread that reads reports and feeds them to a PenProcessor, which lives on that thread
 * alone. Settings cross over as immutable shared copies: a publisher swaps a pointer under the
 * mutex, and Get takes both pointers together. Start launches Run; Stop raises stop_ and joins.
 */
#include "PenWorker.h"

#include <chrono>

namespace padhost {

// Both pointers start non-null; the empty monitor list makes the processor drop reports until
// PublishScreens supplies one.
SharedSettings::SharedSettings()
    : settings_(std::make_shared<TabletSettings>()), screens_(std::make_shared<ScreenLayout>())
{
}

void SharedSettings::Publish(const TabletSettings& s)
{
    auto copy = std::make_shared<const TabletSettings>(s);
    std::lock_guard lock(mutex_);
    settings_ = std::move(copy);
}

void SharedSettings::PublishScreens(const ScreenLayout& s)
{
    auto copy = std::make_shared<const ScreenLayout>(s);
    std::lock_guard lock(mutex_);
    screens_ = std::move(copy);
}

SharedSettings::Snapshot SharedSettings::Get() const
{
    std::lock_guard lock(mutex_);
    return Snapshot{settings_, screens_, calibrating_.load()};
}

PenWorker::PenWorker(std::unique_ptr<TabletReader> reader, PenOutput& out, const SharedSettings& settings, LogFn log,
                     std::function<void()> onRemoved)
    : reader_(std::move(reader)), out_(out), settings_(settings), log_(std::move(log)), onRemoved_(std::move(onRemoved))
{
}

PenWorker::~PenWorker()
{
    Stop();
}

void PenWorker::Start()
{
    // A thread that ended by itself is still joinable, so Stop must come before another Start.
    if (thread_.joinable())
        return;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void PenWorker::Stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void PenWorker::Run()
{
    if (log_)
        log_("Thread Start to fetch tablet data\r\n");
    PenProcessor proc(out_, reader_->MaxX(), reader_->MaxY());
    using Clock = std::chrono::steady_clock;
    auto lastReport = Clock::now();
    bool timedOut = true;
    std::uint8_t report[64];
    // Short reads keep the worker quick to stop; the time-out is counted
    // from the last report.
    constexpr int kSliceMs = 100;
    while (!stop_) {
        const int n = reader_->ReadReport(report, kReportSize, kSliceMs);
        if (n < 0) {
            if (log_)
                log_("Tablet read failed, device removed\r\n");
            proc.ReleaseAll();
            // This runs on the worker thread, so the callback must not call Stop, which would join
            // itself.
            if (onRemoved_)
                onRemoved_();
            break;
        }
        if (n == 0) {
            // With 100 ms slices the pen counts as gone some 1000 to 1100 ms after its last
            // report.
            if (!timedOut && Clock::now() - lastReport >= std::chrono::milliseconds(kProximityTimeoutMs)) {
                proc.Timeout();
                timedOut = true;
            }
            continue;
        }
        // snap keeps both objects alive through Report, since PenContext holds bare pointers.
        const SharedSettings::Snapshot snap = settings_.Get();
        proc.Report(report, static_cast<std::size_t>(n),
                    PenContext{snap.settings.get(), snap.screens.get(), snap.calibrating});
        lastReport = Clock::now();
        timedOut = false;
    }
    proc.ReleaseAll();
    if (log_)
        log_("Thread End to fetch tablet data\r\n");
}

} // namespace padhost
