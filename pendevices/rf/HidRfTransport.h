#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "RfTransport.h"

struct hid_device_;
struct udev;
struct udev_monitor;

// The USB radio receiver (0x28BD:0x6004, interface 2) through hidapi's
// hidraw backend. hidraw cannot ask indexed strings, so strings 100 and 169
// come as string descriptors through libusb (endpoint 0, no claim); plug
// events come from a libudev monitor of hidraw nodes.
class HidRfTransport : public RfTransport {
public:
    HidRfTransport();
    ~HidRfTransport() override;

    bool Present() override;
    int Open() override;
    void Close() override;
    int Read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override;
    int Write(const std::uint8_t* data, std::size_t size, int timeoutMs) override;
    std::vector<std::uint8_t> String(int index) override;
    int WaitPlug(int timeoutMs) override;

private:
    std::string FindPath();

    std::mutex lock_;
    std::atomic<hid_device_*> device_{nullptr};
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    bool present_ = false;
};
