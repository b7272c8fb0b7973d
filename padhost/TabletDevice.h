#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Finding, opening and waking the USB pen tablet (vendor 0x256C, product
// 0x006E). Two routes: direct, with interface 0 claimed from the kernel and
// its interrupt endpoint read (libusb); or through the kernel's HID driver,
// reports from hidraw (hidapi) and string requests as control transfers. Both
// read the tablet's limits from string descriptor 100 and send the wake-up
// string requests. The device calls go through two small interfaces, so
// tests answer them byte for byte.
namespace padhost {

constexpr std::uint16_t kTabletVendor = 0x256C;
constexpr std::uint16_t kTabletProduct = 0x006E;
constexpr std::uint16_t kOddStringLength = 0x5678;
constexpr std::uint16_t kStringLength = 255;

using LogFn = std::function<void(const std::string&)>;

// What the tablet code needs of a USB device.
class UsbDevice {
public:
    virtual ~UsbDevice() = default;
    // The 18-byte device descriptor.
    virtual bool DeviceDescriptor(std::uint8_t out[18]) = 0;
    // A control transfer towards the host: bytes received, or negative on
    // failure (the length is refused above a page by usbfs).
    virtual int ControlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                          std::uint8_t* data, std::uint16_t length) = 0;
    // Interface 0 taken from the kernel's driver, and given back.
    virtual bool ClaimInterface0() = 0;
    virtual void ReleaseInterface0() = 0;
    // The interrupt IN endpoint of interface 0, or -1.
    virtual int InterruptInEndpoint() = 0;
    // Bytes read, 0 after the time-out, negative when the device is gone.
    virtual int InterruptIn(std::uint8_t endpoint, std::uint8_t* data, int length, int timeoutMs) = 0;
};

// Interface 0 of the tablet through the kernel's HID driver.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    // Bytes read, 0 after the time-out, negative when the device is gone.
    virtual int Read(std::uint8_t* data, std::size_t length, int timeoutMs) = 0;
};

class DeviceBus {
public:
    virtual ~DeviceBus() = default;
    virtual std::unique_ptr<UsbDevice> OpenUsb(std::uint16_t vendor, std::uint16_t product) = 0;
    virtual std::unique_ptr<HidDevice> OpenHid(std::uint16_t vendor, std::uint16_t product) = 0;
};

// libusb and hidapi.
std::unique_ptr<DeviceBus> MakeSystemBus(const LogFn& log);

// An open tablet: its limits and its reports.
class TabletReader {
public:
    virtual ~TabletReader() = default;
    virtual int MaxX() const = 0;
    virtual int MaxY() const = 0;
    // Bytes of one report, 0 after the time-out, negative when the tablet is gone.
    virtual int ReadReport(std::uint8_t* data, std::size_t length, int timeoutMs) = 0;
    virtual std::string Route() const = 0;
};

struct TabletLimits {
    int maxX;
    int maxY;
};
// maxX and maxY from bytes 2-3 and 4-5 of the raw answer to string request
// 100; nothing when the answer is short or a limit is 0.
std::optional<TabletLimits> ParseLimits(const std::uint8_t* answer, int length);

// The direct route unless forbidden; the HID route when forbidden or when
// the direct one fails. Nothing when neither opens.
std::unique_ptr<TabletReader> OpenTablet(DeviceBus& bus, bool forbidDirect, const LogFn& log);
std::unique_ptr<TabletReader> OpenDirect(DeviceBus& bus, const LogFn& log);
std::unique_ptr<TabletReader> OpenByHid(DeviceBus& bus, const LogFn& log);

// The stand-in tablet: a file or FIFO holding 32 bytes of answer to string
// request 100, then 8-byte reports. The end of a FIFO's writer is the
// tablet's removal; a file's end is a pen out of range.
std::unique_ptr<TabletReader> OpenStandIn(const std::string& path, const LogFn& log);

} // namespace padhost
