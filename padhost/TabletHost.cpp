/*
 * Ties settings, tablet, output and pen worker together and keeps them in step with plug events.
 * Connect opens a reader, makes the output if there is none yet and starts a worker on both;
 * Disconnect stops and drops the worker. Changes to settings and screens are published to shared_,
 * which the worker is given. A removal can come from udev or from the worker, and both ways end in
 * Disconnect.
 */
#include "TabletHost.h"

#include <cstdlib>

#include "PlugMonitor.h"
#include "TabletDevice.h"

namespace padhost {

TabletHost::TabletHost(const QString& programDir, QObject* parent)
    : QObject(parent), programDir_(programDir.toStdString()), settingsPath_(SettingsPath(programDir_))
{
    ReloadSettings();
    // Queued, because the slot stops and destroys the worker, which must not happen inside the
    // worker's own callback.
    connect(this, &TabletHost::WorkerRemoved, this, &TabletHost::OnWorkerRemoved, Qt::QueuedConnection);
    if (!std::getenv("TAV_PAD_STANDIN")) {
        plug_ = new PlugMonitor(this);
        connect(plug_, &PlugMonitor::Arrived, this, &TabletHost::OnArrived);
        connect(plug_, &PlugMonitor::Removed, this, &TabletHost::OnRemoved);
    }
}

TabletHost::~TabletHost()
{
    // The worker refers to output_ and shared_, so it is stopped before the members go.
    Disconnect();
}

void TabletHost::Log(const std::string& line)
{
    emit LogLine(QString::fromStdString(line));
}

void TabletHost::SetSettings(const TabletSettings& s)
{
    settings_ = s;
    shared_.Publish(settings_);
}

bool TabletHost::Save()
{
    return SaveSettings(settingsPath_, settings_);
}

void TabletHost::ReloadSettings()
{
    // Without a settings file this falls back to the defaults; changes not yet saved are lost
    // either way.
    LoadSettings(settingsPath_, &settings_);
    shared_.Publish(settings_);
}

void TabletHost::ReloadCalibration()
{
    settings_.calibration = ReadCalibration(settingsPath_);
    shared_.Publish(settings_);
}

void TabletHost::SetScreens(const ScreenLayout& s)
{
    screens_ = s;
    shared_.PublishScreens(s);
}

bool TabletHost::Connect()
{
    if (worker_)
        return true;
    const LogFn log = [this](const std::string& l) { Log(l); };
    std::unique_ptr<TabletReader> reader;
    if (const char* standIn = std::getenv("TAV_PAD_STANDIN"); standIn && *standIn) {
        reader = OpenStandIn(standIn, log);
    } else {
        auto bus = MakeSystemBus(log);
        reader = OpenTablet(*bus, settings_.forbidWinUsb, log);
    }
    if (!reader)
        return false;
    Log("Tablet " + reader->Route() + " maxX " + std::to_string(reader->MaxX()) + " maxY " +
        std::to_string(reader->MaxY()) + "\r\n");
    // Made at the first successful open and kept over later reconnects. Its size comes from
    // screens_, so SetScreens belongs before the first Connect.
    if (!output_) {
        const Monitor v = screens_.Virtual();
        auto tablet = DesktopOutput::CreateTablet(v.right, v.bottom, &outputNote_);
        if (!tablet)
            Log("No virtual tablet (" + outputNote_ + "): the pen moves the pointer by XTest, without pressure\r\n");
        output_ = std::make_unique<DesktopOutput>(std::move(tablet));
        output_->onPressure = [this](int p) { emit PressureChanged(p); };
        output_->onCalibrationTouch = [this](int x, int y) { emit CalibrationTouched(x, y); };
    }
    worker_ = std::make_unique<PenWorker>(std::move(reader), *output_, shared_, log, [this] { emit WorkerRemoved(); });
    worker_->Start();
    emit ConnectionChanged(true);
    return true;
}

void TabletHost::Disconnect()
{
    if (!worker_)
        return;
    worker_->Stop();
    worker_.reset();
    emit ConnectionChanged(false);
}

void TabletHost::OnWorkerRemoved()
{
    Disconnect();
    Log("Tablet Connect:0\r\n");
}

void TabletHost::OnArrived()
{
    // An arrival while a tablet is open changes nothing.
    if (Connected())
        return;
    ReloadSettings();
    const bool ok = Connect();
    Log("Tablet Connect:" + std::to_string(ok ? 1 : 0) + "\r\n");
}

void TabletHost::OnRemoved()
{
    if (!Connected())
        return;
    Disconnect();
    Log("Tablet Connect:0\r\n");
}

} // namespace padhost
