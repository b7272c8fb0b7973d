#pragma once
#include <QObject>
#include <QPointer>

#include <memory>
#include <mutex>

#include "GattTransport.h"

class QThread;
class QLowEnergyController;
class QLowEnergyService;

// A paired pen through Qt Bluetooth LE over BlueZ. The Qt objects live on a
// thread of the library with its own event loop, since the exports block
// while Qt delivers the answers through that loop. The pens tried are the
// paired devices BlueZ lists on the system bus (org.bluez Device1 with
// Paired and service 0xFFE0 or 0xFFF0): no scan, and never a device only
// advertising. Without an application object, BlueZ or an adapter the
// transport is unusable at once.
class QtGattTransport : public GattTransport {
public:
    QtGattTransport();
    ~QtGattTransport() override;

    void SetEvents(Events* events) override;
    bool Usable() override;
    std::vector<std::string> PairedPens() override;
    bool Connect(const std::string& address) override;
    bool Subscribe() override;
    bool Write(const std::uint8_t* data, std::size_t size) override;
    void Disconnect() override;

private:
    class Link;
    // Runs f on the library's thread and waits for it.
    void OnThread(const std::function<void()>& f);

    std::mutex eventsLock_;
    Events* events_ = nullptr;
    QThread* thread_ = nullptr;
    QObject* context_ = nullptr; // lives on thread_
    Link* link_ = nullptr;       // used on thread_ only
};
