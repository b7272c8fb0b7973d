#pragma once
#include <QObject>

#include <map>
#include <string>

struct udev;
struct udev_monitor;
class QSocketNotifier;

// Tells when the tablet is plugged in or out: a libudev monitor of USB
// devices, read on the main thread.
namespace padhost {

// True when a uevent's properties name the tablet's USB device.
bool IsTabletEvent(const std::map<std::string, std::string>& props);

class PlugMonitor : public QObject {
    Q_OBJECT
public:
    explicit PlugMonitor(QObject* parent = nullptr);
    ~PlugMonitor() override;
    bool Watching() const { return monitor_ != nullptr; }

signals:
    void Arrived();
    void Removed();

private:
    void Read();
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace padhost
