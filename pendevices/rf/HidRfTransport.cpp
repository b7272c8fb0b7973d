/*
 * Finds the radio receiver among the hidraw nodes, moves reports through one hidapi handle and
 * turns hotplug events into +1 or -1. FindPath is the single test of presence: Present, Open, the
 * constructor and WaitPlug build on it. device_ is null while closed; Read and Write load it
 * without the lock, whereas Open, Close and the hidapi strings take lock_. Texts leave String as
 * UTF-16LE bytes whichever library gave them.
 */
#include "HidRfTransport.h"

#include <hidapi.h>
#include <libudev.h>
#include <libusb.h>
#include <poll.h>

#include <cstdio>
#include <cwchar>
#include <thread>

namespace {

constexpr unsigned short kVendor = 0x28BD;
constexpr unsigned short kProduct = 0x6004;
constexpr int kInterface = 2;

std::vector<std::uint8_t> Utf16(const wchar_t* text)
{
    std::vector<std::uint8_t> out;
    for (; text && *text; ++text) {
        std::uint32_t c = static_cast<std::uint32_t>(*text);
        auto put = [&out](std::uint32_t u) {
            out.push_back(static_cast<std::uint8_t>(u));
            out.push_back(static_cast<std::uint8_t>(u >> 8));
        };
        // wchar_t holds a whole code point on Linux, so one above 0xFFFF is split into a surrogate
        // pair, low byte first. U+1F58A leaves 0xF58A after the subtraction, giving D83D and DD8A,
        // stored as 3D D8 8A DD.
        if (c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

// A string descriptor of the receiver by a control request on endpoint 0.
std::vector<std::uint8_t> UsbString(int index)
{
    std::vector<std::uint8_t> out;
    libusb_context* ctx = nullptr;
    if (libusb_init(&ctx) != 0)
        return out;
    if (libusb_device_handle* h = libusb_open_device_with_vid_pid(ctx, kVendor, kProduct)) {
        unsigned char buffer[255];
        // Descriptor 0 lists the languages the device has; its first entry, in bytes 2 and 3, is
        // used for the real request, with US English as the fallback.
        int n = libusb_get_string_descriptor(h, 0, 0, buffer, sizeof buffer);
        const std::uint16_t language = n >= 4 ? static_cast<std::uint16_t>(buffer[2] | (buffer[3] << 8)) : 0x0409;
        n = libusb_get_string_descriptor(h, static_cast<std::uint8_t>(index), language, buffer, sizeof buffer);
        // Byte 0 is the descriptor's length including its two header bytes, so a text of two units
        // has length 6 and leaves 4 bytes here.
        if (n >= 2 && buffer[1] == LIBUSB_DT_STRING)
            out.assign(buffer + 2, buffer + std::min<int>(n, buffer[0]));
        libusb_close(h);
    } else {
        std::fprintf(stderr, "InkLinkRf: the receiver's strings cannot be read over USB (install the udev rule)\n");
    }
    libusb_exit(ctx);
    return out;
}

} // namespace

HidRfTransport::HidRfTransport()
{
    hid_init();
    udev_ = udev_new();
    if (udev_)
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
                     udev_monitor_enable_receiving(monitor_) < 0)) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
    if (!monitor_)
        std::fprintf(stderr, "InkLinkRf: no udev monitor: the receiver's plug events are not seen\n");
    // Looked up after the monitor is listening, so a plug in between is not missed; WaitPlug
    // reports changes against this value.
    present_ = !FindPath().empty();
}

HidRfTransport::~HidRfTransport()
{
    Close();
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
    hid_exit();
}

std::string HidRfTransport::FindPath()
{
    std::string path;
    hid_device_info* all = hid_enumerate(kVendor, kProduct);
    for (hid_device_info* d = all; d; d = d->next) {
        if (d->interface_number == kInterface && d->path) {
            path = d->path;
            break;
        }
    }
    hid_free_enumeration(all);
    return path;
}

bool HidRfTransport::Present()
{
    return !FindPath().empty();
}

int HidRfTransport::Open()
{
    const std::string path = FindPath();
    if (path.empty())
        return -1;
    std::lock_guard<std::mutex> g(lock_);
    // The pointer goes to null before the old handle is closed, so a Read that starts later gets
    // -1.
    if (hid_device_* old = device_.exchange(nullptr))
        hid_close(old);
    device_ = hid_open_path(path.c_str());
    if (!device_) {
        std::fprintf(stderr, "InkLinkRf: %s cannot be opened (install the udev rule)\n", path.c_str());
        return -2;
    }
    return 0;
}

void HidRfTransport::Close()
{
    std::lock_guard<std::mutex> g(lock_);
    if (hid_device_* old = device_.exchange(nullptr))
        hid_close(old);
}

int HidRfTransport::Read(std::uint8_t* buffer, std::size_t size, int timeoutMs)
{
    // Reads and writes on one node may run at once; only open and close are
    // kept apart from them, by the library's own order of calls.
    hid_device_* d = device_;
    return d ? hid_read_timeout(d, buffer, size, timeoutMs) : -1;
}

int HidRfTransport::Write(const std::uint8_t* data, std::size_t size, int)
{
    hid_device_* d = device_;
    return d ? hid_write(d, data, size) : -1;
}

std::vector<std::uint8_t> HidRfTransport::String(int index)
{
    if (index == 2 || index == 3) {
        std::lock_guard<std::mutex> g(lock_);
        wchar_t text[128] = {};
        if (!device_)
            return {};
        const int r =
            index == 2 ? hid_get_product_string(device_, text, 128) : hid_get_serial_number_string(device_, text, 128);
        return r == 0 ? Utf16(text) : std::vector<std::uint8_t>{};
    }
    return UsbString(index);
}

int HidRfTransport::WaitPlug(int timeoutMs)
{
    // Without a monitor the wait still takes its full time, so a caller that loops on it does not
    // spin.
    if (!monitor_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return 0;
    }
    pollfd p{udev_monitor_get_fd(monitor_), POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0)
        return 0;
    // The event has to be taken off the socket, or the next poll would return at once.
    if (udev_device* d = udev_monitor_receive_device(monitor_))
        udev_device_unref(d);
    // Any hidraw node coming or going: see whether the receiver is there.
    const bool now = !FindPath().empty();
    if (now == present_)
        return 0;
    present_ = now;
    return now ? 1 : -1;
}
