#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// What the radio library needs of the receiver: its one HID node (both
// collections share it), its strings and its plug events. The real receiver
// goes through hidapi, libusb and libudev; a replay file and the tests' fake
// receiver stand in for it with the same bytes.
class RfTransport {
public:
    virtual ~RfTransport() = default;

    // Whether the receiver is plugged in now.
    virtual bool Present() = 0;
    // Opens the receiver: 0, -1 when it is not present, -2 when it cannot be opened.
    virtual int Open() = 0;
    virtual void Close() = 0;
    // One input report (report id first): its size, 0 after timeoutMs, -1 on failure.
    virtual int Read(std::uint8_t* buffer, std::size_t size, int timeoutMs) = 0;
    // One output report (report id first): the bytes written, -1 on failure.
    virtual int Write(const std::uint8_t* data, std::size_t size, int timeoutMs) = 0;
    // The text bytes (UTF-16LE, or raw for string 100) of a string descriptor; empty on failure.
    virtual std::vector<std::uint8_t> String(int index) = 0;
    // Waits up to timeoutMs for the receiver being plugged in (+1) or out (-1); 0 when neither.
    virtual int WaitPlug(int timeoutMs) = 0;
};
