/*
 * Reaches a paired pen through Qt Bluetooth LE, after asking BlueZ over D-Bus which pens are
 * paired. Connect, Subscribe, Write and Disconnect hand their work to one library thread through
 * OnThread and block until it is done; there, WaitOn runs nested event loops so that Qt's signals
 * can arrive. Connect builds the Link that Subscribe and Write use, and Disconnect deletes it.
 * Notifications and drops go from that thread to the registered Events under eventsLock_, so a
 * handler must not call SetEvents or those four methods.
 */
#include "QtGattTransport.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// Connect waits up to 10 s for the connection, then up to 5 s each for the services and their
// details, so one pen can take about 20 s to fail.
constexpr int kConnectMs = 10000;
constexpr int kStepMs = 5000;
// The order matters in Connect: a pen offering both services is used through 0xFFE0.
const QBluetoothUuid kPenServices[] = {QBluetoothUuid(quint16(0xFFE0)), QBluetoothUuid(quint16(0xFFF0))};

using Properties = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Properties>;

// Runs the event loop until done() holds (checked whenever a signal named
// in `wake` fires) or ms pass.
template <class Wake> bool WaitOn(Wake wake, const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    wake(&loop);
    timer.start(ms);
    // A wake signal only ends exec, so the condition is tested again each time. The single-shot
    // timer is no longer active once it fires, which ends the wait even if no signal comes.
    while (!done() && timer.isActive())
        loop.exec();
    return done();
}

} // namespace

// One connection to a pen: controller, pen service and its characteristics.
class QtGattTransport::Link {
public:
    QLowEnergyController* controller = nullptr;
    QLowEnergyService* service = nullptr;
    QLowEnergyCharacteristic notifyChar;
    QLowEnergyCharacteristic writeChar;
    QLowEnergyDescriptor config;
    bool failed = false;

    // The service goes before the controller that made it. Cutting the controller's signals before
    // disconnecting keeps a deliberate disconnect from being reported through Events as a drop.
    ~Link()
    {
        delete service;
        if (controller) {
            controller->disconnect();
            controller->disconnectFromDevice();
            delete controller;
        }
    }
};

QtGattTransport::QtGattTransport() = default;

QtGattTransport::~QtGattTransport()
{
    // The Qt objects are deleted on the thread they live on, while its event loop still runs;
    // after quit, nothing would carry out the call and OnThread would wait for ever.
    if (thread_) {
        OnThread([this] {
            delete link_;
            link_ = nullptr;
            delete context_;
            context_ = nullptr;
        });
        thread_->quit();
        thread_->wait();
        delete thread_;
    }
}

void QtGattTransport::SetEvents(Events* events)
{
    // Waits for an event being delivered, so once SetEvents(nullptr) returns, the old receiver
    // gets no more calls.
    std::lock_guard<std::mutex> g(eventsLock_);
    events_ = events;
}

void QtGattTransport::OnThread(const std::function<void()>& f)
{
    // The thread is made at first use, which for BleDevice is Connect inside Open, before its
    // watch thread exists. f must not call OnThread itself: a blocking queued call to the thread
    // it runs on never returns.
    if (!thread_) {
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("InkLinkBle"));
        thread_->start();
        context_ = new QObject;
        context_->moveToThread(thread_);
    }
    QMetaObject::invokeMethod(context_, f, Qt::BlockingQueuedConnection);
}

bool QtGattTransport::Usable()
{
    if (!QCoreApplication::instance()) {
        std::fprintf(stderr, "InkLinkBle: no Qt application object: Bluetooth is not used\n");
        return false;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(QStringLiteral("org.bluez"))) {
        std::fprintf(stderr, "InkLinkBle: BlueZ is not running\n");
        return false;
    }
    if (QBluetoothLocalDevice::allDevices().isEmpty()) {
        std::fprintf(stderr, "InkLinkBle: no Bluetooth adapter\n");
        return false;
    }
    return true;
}

std::vector<std::string> QtGattTransport::PairedPens()
{
    std::vector<std::string> out;
    qDBusRegisterMetaType<Properties>();
    qDBusRegisterMetaType<ManagedObjects>();
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                       QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, kStepMs);
    // An error, a timeout or an empty reply gives an empty list, which Open turns into
    // kOpenFailed.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return out;
    ManagedObjects objects;
    reply.arguments().at(0).value<QDBusArgument>() >> objects;
    for (const Properties& interfaces : objects) {
        const auto device = interfaces.find(QStringLiteral("org.bluez.Device1"));
        if (device == interfaces.end() || !device->value(QStringLiteral("Paired")).toBool())
            continue;
        bool pen = false;
        // BlueZ lists full 128-bit strings, and QBluetoothUuid expands 0xFFE0 to
        // 0000ffe0-0000-1000-8000-00805f9b34fb, so the two forms compare equal.
        for (const QString& uuid : device->value(QStringLiteral("UUIDs")).toStringList())
            for (const QBluetoothUuid& s : kPenServices)
                pen = pen || QBluetoothUuid(uuid) == s;
        if (pen)
            out.push_back(device->value(QStringLiteral("Address")).toString().toStdString());
    }
    return out;
}

bool QtGattTransport::Connect(const std::string& address)
{
    bool ok = false;
    OnThread([&] {
        // A failed attempt leaves its unfinished Link in place until the next Connect or
        // Disconnect deletes it.
        delete link_;
        link_ = new Link;
        Link* link = link_;
        QBluetoothDeviceInfo info(QBluetoothAddress(QString::fromStdString(address)), QString(), 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
        link->controller = QLowEnergyController::createCentral(info);
        QLowEnergyController* c = link->controller;
        QObject::connect(c, &QLowEnergyController::errorOccurred, c, [link] { link->failed = true; });
        c->connectToDevice();
        auto wakeOnController = [c](QEventLoop* loop) {
            QObject::connect(c, &QLowEnergyController::connected, loop, &QEventLoop::quit);
            QObject::connect(c, &QLowEnergyController::discoveryFinished, loop, &QEventLoop::quit);
            QObject::connect(c, &QLowEnergyController::errorOccurred, loop, &QEventLoop::quit);
        };
        // failed is part of the condition so that an error ends the wait at once, not after 10 s.
        // It is tested again because WaitOn returns true in that case too.
        if (!WaitOn(
                wakeOnController, [&] { return link->failed || c->state() == QLowEnergyController::ConnectedState; },
                kConnectMs) ||
            link->failed)
            return;
        c->discoverServices();
        if (!WaitOn(
                wakeOnController, [&] { return link->failed || c->state() == QLowEnergyController::DiscoveredState; },
                kStepMs) ||
            link->failed)
            return;
        for (const QBluetoothUuid& s : kPenServices)
            if (!link->service && c->services().contains(s))
                link->service = c->createServiceObject(s);
        QLowEnergyService* service = link->service;
        if (!service)
            return;
        service->discoverDetails();
        auto wakeOnService = [service](QEventLoop* loop) {
            QObject::connect(service, &QLowEnergyService::stateChanged, loop, &QEventLoop::quit);
            QObject::connect(service, &QLowEnergyService::errorOccurred, loop, &QEventLoop::quit);
        };
        if (!WaitOn(
                wakeOnService, [&] { return service->state() == QLowEnergyService::RemoteServiceDiscovered; }, kStepMs))
            return;
        // A characteristic with both notify and write counts as the notify one, and where several
        // match, the last is kept.
        for (const QLowEnergyCharacteristic& ch : service->characteristics()) {
            if (ch.properties() & QLowEnergyCharacteristic::Notify)
                link->notifyChar = ch;
            else if (ch.properties() & (QLowEnergyCharacteristic::Write | QLowEnergyCharacteristic::WriteNoResponse))
                link->writeChar = ch;
        }
        if (!link->notifyChar.isValid() || !link->writeChar.isValid())
            return;
        link->config = link->notifyChar.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
        if (!link->config.isValid())
            return;
        // Connected only after everything is found, so a failed attempt reports no events. The
        // pointer passed on is good only during the call; a receiver must copy what it keeps, as
        // Notified does.
        QObject::connect(service, &QLowEnergyService::characteristicChanged, service,
                         [this](const QLowEnergyCharacteristic&, const QByteArray& value) {
                             std::lock_guard<std::mutex> g(eventsLock_);
                             if (events_)
                                 events_->Notified(reinterpret_cast<const std::uint8_t*>(value.constData()),
                                                   static_cast<std::size_t>(value.size()));
                         });
        QObject::connect(c, &QLowEnergyController::disconnected, c, [this] {
            std::lock_guard<std::mutex> g(eventsLock_);
            if (events_)
                events_->Disconnected();
        });
        ok = true;
    });
    return ok;
}

bool QtGattTransport::Subscribe()
{
    bool ok = false;
    OnThread([&] {
        if (!link_ || !link_->service || !link_->config.isValid())
            return;
        QLowEnergyService* service = link_->service;
        bool written = false, failed = false;
        QMetaObject::Connection a =
            QObject::connect(service, &QLowEnergyService::descriptorWritten, service, [&] { written = true; });
        QMetaObject::Connection b =
            QObject::connect(service, &QLowEnergyService::errorOccurred, service, [&] { failed = true; });
        // Both handlers are in place before the write, so neither outcome can be missed.
        service->writeDescriptor(link_->config, QByteArray::fromHex("0100")); // notifications on
        WaitOn(
            [service](QEventLoop* loop) {
                QObject::connect(service, &QLowEnergyService::descriptorWritten, loop, &QEventLoop::quit);
                QObject::connect(service, &QLowEnergyService::errorOccurred, loop, &QEventLoop::quit);
            },
            [&] { return written || failed; }, kStepMs);
        // The handlers refer to written and failed, which end with this function, so they are
        // removed first. A timeout leaves both false and counts as failure.
        QObject::disconnect(a);
        QObject::disconnect(b);
        ok = written && !failed;
    });
    return ok;
}

bool QtGattTransport::Write(const std::uint8_t* data, std::size_t size)
{
    bool ok = false;
    OnThread([&] {
        if (!link_ || !link_->service || !link_->writeChar.isValid())
            return;
        // The acknowledged mode is preferred where the characteristic offers it. Either way Qt
        // sends in the background, so true doesn't mean that the pen has the bytes.
        const auto mode = link_->writeChar.properties() & QLowEnergyCharacteristic::Write
                              ? QLowEnergyService::WriteWithResponse
                              : QLowEnergyService::WriteWithoutResponse;
        link_->service->writeCharacteristic(
            link_->writeChar, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), mode);
        ok = link_->service->error() == QLowEnergyService::NoError;
    });
    return ok;
}

void QtGattTransport::Disconnect()
{
    // BleDevice also calls this before its first connection; no thread is started just to delete
    // nothing.
    if (!thread_)
        return;
    OnThread([this] {
        delete link_;
        link_ = nullptr;
    });
}
