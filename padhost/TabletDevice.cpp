/*
 * Opens the tablet by one of two routes and wraps it in a TabletReader that gives limits and
 * reports. OpenTablet tries OpenDirect first, unless forbidden, and falls back to OpenByHid. Both
 * go through ReadLimitsAndWake, which must get usable limits before it sends the wake-up requests.
 * OpenStandIn builds the same kind of reader from a file or FIFO that begins with the limits
 * answer.
 */
#include "TabletDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace padhost {
namespace {

constexpr std::uint8_t kGetDescriptor = 6;
constexpr std::uint8_t kDeviceToHost = 0x80;
constexpr std::uint16_t kLangId = 0x0409;
// Sent in this order once string 100 has given usable limits; their answers are dropped.
constexpr std::uint8_t kWakeStrings[] = {1, 99, 101, 123, 122};

// String requests of one open, with the length the device path accepts.
class StringRequests {
public:
    StringRequests(UsbDevice& usb, std::uint16_t length, const LogFn& log) : usb_(usb), length_(length), log_(log) {}

    // The value's high byte is 3, the string descriptor type, and its low byte the index: 100
    // gives 0x0364. Returns the transfer's own result, negative on failure, so the caller can log
    // it.
    int Ask(std::uint8_t index, std::vector<std::uint8_t>* answer)
    {
        answer->assign(length_, 0);
        int n = usb_.ControlIn(kDeviceToHost, kGetDescriptor, 0x0300 | index, kLangId, answer->data(), length_);
        // The direct route starts with 0x5678, or 22136 bytes, more than usbfs takes. The shorter
        // length is kept in length_, so the requests after the first refusal start with 255.
        if (n < 0 && length_ > kStringLength) {
            if (log_)
                log_("String request of " + std::to_string(length_) + " bytes refused (" + std::to_string(n) +
                     "), asking " + std::to_string(kStringLength) + "\r\n");
            length_ = kStringLength;
            answer->assign(length_, 0);
            n = usb_.ControlIn(kDeviceToHost, kGetDescriptor, 0x0300 | index, kLangId, answer->data(), length_);
        }
        // The vector ends up as long as the bytes received, and empty after a failure.
        answer->resize(n > 0 ? n : 0);
        return n;
    }

private:
    UsbDevice& usb_;
    std::uint16_t length_;
    const LogFn& log_;
};

std::optional<TabletLimits> ReadLimitsAndWake(UsbDevice& usb, std::uint16_t length, const LogFn& log)
{
    StringRequests strings(usb, length, log);
    std::vector<std::uint8_t> answer;
    const int n = strings.Ask(100, &answer);
    // After a failed request n is negative and the data pointer may be null; ParseLimits turns
    // both down.
    auto limits = ParseLimits(answer.data(), n);
    if (!limits) {
        if (log)
            log("Tablet limits unusable (" + std::to_string(n) + " bytes), tablet not used\r\n");
        return std::nullopt;
    }
    for (std::uint8_t index : kWakeStrings)
        strings.Ask(index, &answer);
    return limits;
}

// Reads reports from the claimed interface. The destructor gives the interface back to the kernel
// before usb_ closes the device.
class DirectReader : public TabletReader {
public:
    DirectReader(std::unique_ptr<UsbDevice> usb, std::uint8_t ep, TabletLimits l)
        : usb_(std::move(usb)), ep_(ep), limits_(l)
    {
    }
    ~DirectReader() override { usb_->ReleaseInterface0(); }
    int MaxX() const override { return limits_.maxX; }
    int MaxY() const override { return limits_.maxY; }
    int ReadReport(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        return usb_->InterruptIn(ep_, data, static_cast<int>(length), timeoutMs);
    }
    std::string Route() const override { return "usb"; }

private:
    std::unique_ptr<UsbDevice> usb_;
    std::uint8_t ep_;
    TabletLimits limits_;
};

// Keeps only the hidraw side; the USB handle used for the string requests is closed when OpenByHid
// returns.
class HidReader : public TabletReader {
public:
    HidReader(std::unique_ptr<HidDevice> hid, TabletLimits l) : hid_(std::move(hid)), limits_(l) {}
    int MaxX() const override { return limits_.maxX; }
    int MaxY() const override { return limits_.maxY; }
    int ReadReport(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        return hid_->Read(data, length, timeoutMs);
    }
    std::string Route() const override { return "hid"; }

private:
    std::unique_ptr<HidDevice> hid_;
    TabletLimits limits_;
};

// Plays reports from a descriptor it owns and closes. The reads may return pieces, so ReadReport
// gathers them until length bytes are there.
class StandInReader : public TabletReader {
public:
    StandInReader(int fd, bool fifo, TabletLimits l) : fd_(fd), fifo_(fifo), limits_(l) {}
    ~StandInReader() override { ::close(fd_); }
    int MaxX() const override { return limits_.maxX; }
    int MaxY() const override { return limits_.maxY; }
    int ReadReport(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        std::size_t got = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got < length) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            // timeoutMs counts only until the first byte. After that each wait may take up to a
            // second, and a report that stalls longer gives -1, not 0.
            if (got == 0 && left <= 0)
                return 0;
            pollfd p{fd_, POLLIN, 0};
            // A report begun is read whole.
            if (::poll(&p, 1, got > 0 ? 1000 : static_cast<int>(left)) <= 0)
                return got > 0 ? -1 : 0;
            const ssize_t n = ::read(fd_, data + got, length - got);
            // The descriptor is non-blocking, so a read can find nothing even after poll; the loop
            // then waits again.
            if (n < 0 && errno == EAGAIN)
                continue;
            // A read of 0 means that a FIFO's writer has left, reported as removal. At a file's
            // end the rest of the time-out is slept through, so that a caller reading in a loop
            // does not spin.
            if (n <= 0) {
                if (fifo_ || n < 0)
                    return -1;
                // The end of a file: the pen stays out of range.
                ::usleep(static_cast<useconds_t>(std::max<long long>(left, 0) * 1000));
                return 0;
            }
            got += static_cast<std::size_t>(n);
        }
        return static_cast<int>(got);
    }
    std::string Route() const override { return "stand-in"; }

private:
    int fd_;
    bool fifo_;
    TabletLimits limits_;
};

} // namespace

std::optional<TabletLimits> ParseLimits(const std::uint8_t* answer, int length)
{
    if (!answer || length < 6)
        return std::nullopt;
    // Both limits are little-endian: 10 27 20 4E in bytes 2 to 5 gives maxX 10000 and maxY 20000.
    const int maxX = answer[2] | (answer[3] << 8), maxY = answer[4] | (answer[5] << 8);
    if (maxX == 0 || maxY == 0)
        return std::nullopt;
    return TabletLimits{maxX, maxY};
}

std::unique_ptr<TabletReader> OpenDirect(DeviceBus& bus, const LogFn& log)
{
    auto usb = bus.OpenUsb(kTabletVendor, kTabletProduct);
    if (!usb)
        return nullptr;
    std::uint8_t desc[18] = {};
    if (!usb->DeviceDescriptor(desc) || (desc[8] | (desc[9] << 8)) != kTabletVendor)
        return nullptr;
    if (!usb->ClaimInterface0())
        return nullptr;
    const int ep = usb->InterruptInEndpoint();
    std::optional<TabletLimits> limits;
    // Without an endpoint the limits stay empty, so both failures share the release below.
    if (ep >= 0)
        limits = ReadLimitsAndWake(*usb, kOddStringLength, log);
    if (!limits) {
        // The kernel driver has to be back on interface 0 before OpenByHid looks for it.
        usb->ReleaseInterface0();
        return nullptr;
    }
    return std::make_unique<DirectReader>(std::move(usb), static_cast<std::uint8_t>(ep), *limits);
}

std::unique_ptr<TabletReader> OpenByHid(DeviceBus& bus, const LogFn& log)
{
    // Interface 0 stays with the kernel's driver here. The string requests use the control
    // endpoint, which needs no claim.
    auto hid = bus.OpenHid(kTabletVendor, kTabletProduct);
    if (!hid)
        return nullptr;
    auto usb = bus.OpenUsb(kTabletVendor, kTabletProduct);
    if (!usb)
        return nullptr;
    // Starts with 255 bytes, so Ask has no shorter length to fall back to.
    auto limits = ReadLimitsAndWake(*usb, kStringLength, log);
    if (!limits)
        return nullptr;
    return std::make_unique<HidReader>(std::move(hid), *limits);
}

std::unique_ptr<TabletReader> OpenTablet(DeviceBus& bus, bool forbidDirect, const LogFn& log)
{
    if (!forbidDirect) {
        if (auto r = OpenDirect(bus, log))
            return r;
    }
    return OpenByHid(bus, log);
}

std::unique_ptr<TabletReader> OpenStandIn(const std::string& path, const LogFn& log)
{
    // Non-blocking, so opening a FIFO does not wait for its writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (log)
            log("Stand-in tablet " + path + " cannot be opened: " + std::strerror(errno) + "\r\n");
        return nullptr;
    }
    struct stat st {};
    // Decides what a read of 0 means, here and later in the reader: no writer for a FIFO, the end
    // for a file.
    const bool fifo = ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
    std::uint8_t answer[32] = {};
    std::size_t got = 0;
    // Blocks the caller for up to about ten seconds while the 32 bytes come in; the 100 ms polls
    // let the deadline be checked.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got < sizeof answer && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(fd, answer + got, sizeof answer - got);
        if (n > 0)
            got += static_cast<std::size_t>(n);
        else if (n == 0 && !fifo)
            break;
        else if (n == 0)
            ::usleep(20000); // no writer yet
    }
    // Fewer than 32 bytes can still do, as ParseLimits needs six.
    auto limits = ParseLimits(answer, static_cast<int>(got));
    if (!limits) {
        if (log)
            log("Tablet limits unusable (" + std::to_string(got) + " bytes), tablet not used\r\n");
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<StandInReader>(fd, fifo, *limits);
}

} // namespace padhost
