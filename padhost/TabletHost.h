#pragma once
#include <QObject>
#include <QString>

#include <memory>

#include "DesktopOutput.h"
#include "PenWorker.h"
#include "TabletSettings.h"

// PadHost without its window: the settings of the program folder, the open
// tablet (the stand-in named by TAV_PAD_STANDIN, else the USB device), the
// pen worker and its outputs, and the plug events. Everything the worker
// reports reaches the main thread through queued signals.
namespace padhost {

class PlugMonitor;

class TabletHost : public QObject {
    Q_OBJECT
public:
    explicit TabletHost(const QString& programDir, QObject* parent = nullptr);
    ~TabletHost() override;

    const std::string& SettingsFile() const { return settingsPath_; }
    const TabletSettings& Settings() const { return settings_; }
    // Replaces the settings the worker reads (whole); Save also writes them.
    void SetSettings(const TabletSettings& s);
    bool Save();
    void ReloadSettings();
    void ReloadCalibration();
    void SetScreens(const ScreenLayout& s);
    const ScreenLayout& Screens() const { return screens_; }
    void SetCalibrating(bool on) { shared_.SetCalibrating(on); }

    // Opens the tablet and starts the worker; false when no tablet opened.
    bool Connect();
    // Ends the worker, then closes the tablet.
    void Disconnect();
    bool Connected() const { return worker_ != nullptr; }
    // The output's fallback, when the virtual tablet could not be made.
    const std::string& OutputNote() const { return outputNote_; }

signals:
    void LogLine(const QString& line);
    void ConnectionChanged(bool connected);
    void PressureChanged(int pressure);
    void CalibrationTouched(int x, int y);
    void WorkerRemoved();

private:
    void Log(const std::string& line);
    void OnWorkerRemoved();
    void OnArrived();
    void OnRemoved();

    std::string programDir_;
    std::string settingsPath_;
    TabletSettings settings_;
    ScreenLayout screens_;
    SharedSettings shared_;
    std::unique_ptr<DesktopOutput> output_;
    std::string outputNote_;
    std::unique_ptr<PenWorker> worker_;
    PlugMonitor* plug_ = nullptr;
};

} // namespace padhost
