#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the Bluetooth pen library needs of a paired pen: the pens to try,
// a connection with the pen service's notify and write characteristics, the
// subscription, writes, and the notifications and drops as they come. Qt
// Bluetooth over BlueZ is the real one; the tests' fake pen speaks the same
// bytes.
class GattTransport {
public:
    // Called on the transport's own thread.
    class Events {
    public:
        virtual ~Events() = default;
        virtual void Notified(const std::uint8_t* data, std::size_t size) = 0;
        virtual void Disconnected() = 0;
    };

    virtual ~GattTransport() = default;
    virtual void SetEvents(Events* events) = 0;
    // False when there is no Bluetooth to use at all (no application object,
    // no BlueZ, no adapter); answered at once.
    virtual bool Usable() = 0;
    // Addresses of the paired pens that offer service 0xFFE0 or 0xFFF0.
    virtual std::vector<std::string> PairedPens() = 0;
    // Connects and finds the notify and the write characteristic and the
    // notify characteristic's configuration descriptor; false without them.
    virtual bool Connect(const std::string& address) = 0;
    // Writes the configuration descriptor to turn notifications on.
    virtual bool Subscribe() = 0;
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual void Disconnect() = 0;
};
