// The tablet's USB and HID access on Linux: libusb-1.0 for the device (its
// descriptors, string requests and, on the direct route, interface 0 with
// its interrupt endpoint), hidapi on hidraw for the HID route's reports.
#include <hidapi/hidapi.h>
#include <libusb-1.0/libusb.h>

#include <cstring>

#include "TabletDevice.h"

namespace padhost {
namespace {

// Bounds each control transfer; libusb would take 0 as no limit.
constexpr unsigned kControlTimeoutMs = 1000;

// Owns the handle and the context it was opened in, one context per device. claimed_ and detached_
// record what ReleaseInterface0 has to undo.
class LibusbDevice : public UsbDevice {
public:
    LibusbDevice(libusb_context* ctx, libusb_device_handle* h) : ctx_(ctx), h_(h) {}
    ~LibusbDevice() override
    {
        // Releasing and reattaching need the open handle, and the handle must be closed before its
        // context ends.
        ReleaseInterface0();
        libusb_close(h_);
        libusb_exit(ctx_);
    }
    bool DeviceDescriptor(std::uint8_t out[18]) override
    {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(libusb_get_device(h_), &d) != 0)
            return false;
        std::memcpy(out, &d, 18); // little-endian fields in descriptor order
        // libusb gives these fields in the host's byte order, so they are written again low byte
        // first: 0x256C becomes 6C at byte 8 and 25 at byte 9, on any host.
        out[8] = d.idVendor & 0xFF;
        out[9] = d.idVendor >> 8;
        out[10] = d.idProduct & 0xFF;
        out[11] = d.idProduct >> 8;
        return true;
    }
    int ControlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                  std::uint8_t* data, std::uint16_t length) override
    {
        return libusb_control_transfer(h_, requestType, request, value, index, data, length, kControlTimeoutMs);
    }
    bool ClaimInterface0() override
    {
        if (claimed_)
            return true;
        // Only 1 means that a kernel driver holds the interface. After 0 or an error code the
        // claim below decides.
        if (libusb_kernel_driver_active(h_, 0) == 1) {
            if (libusb_detach_kernel_driver(h_, 0) != 0)
                return false;
            detached_ = true;
        }
        if (libusb_claim_interface(h_, 0) != 0) {
            // A failed claim gives the interface back to the kernel driver, which the HID route
            // depends on.
            Reattach();
            return false;
        }
        claimed_ = true;
        return true;
    }
    void ReleaseInterface0() override
    {
        // The release comes before the reattach, since the kernel driver cannot bind to an
        // interface that is still claimed. Both flags are cleared, so a second call, such as the
        // destructor's after DirectReader's, does nothing.
        if (claimed_)
            libusb_release_interface(h_, 0);
        claimed_ = false;
        Reattach();
    }
    int InterruptInEndpoint() override
    {
        libusb_config_descriptor* cfg = nullptr;
        if (libusb_get_active_config_descriptor(libusb_get_device(h_), &cfg) != 0)
            return -1;
        int ep = -1;
        if (cfg->bNumInterfaces > 0 && cfg->interface[0].num_altsetting > 0) {
            // Looks at the first alternate setting only and stops at the first match. Address 0x81
            // with attributes 3 qualifies: bit 7 marks IN, the low two attribute bits the
            // interrupt type. The address is returned with bit 7 set, as InterruptIn needs it.
            const libusb_interface_descriptor& alt = cfg->interface[0].altsetting[0];
            for (int i = 0; i < alt.bNumEndpoints && ep < 0; ++i) {
                const libusb_endpoint_descriptor& e = alt.endpoint[i];
                if ((e.bEndpointAddress & LIBUSB_ENDPOINT_IN) &&
                    (e.bmAttributes & 0x03) == LIBUSB_TRANSFER_TYPE_INTERRUPT)
                    ep = e.bEndpointAddress;
            }
        }
        libusb_free_config_descriptor(cfg);
        return ep;
    }
    int InterruptIn(std::uint8_t endpoint, std::uint8_t* data, int length, int timeoutMs) override
    {
        int got = 0;
        const int r = libusb_interrupt_transfer(h_, endpoint, data, length, &got, static_cast<unsigned>(timeoutMs));
        // A time-out can still have delivered bytes; got is 0 when none came. Other errors become
        // -1, which readers take as the tablet being gone.
        if (r == LIBUSB_ERROR_TIMEOUT)
            return got;
        return r == 0 ? got : -1;
    }

private:
    void Reattach()
    {
        // Only a driver that ClaimInterface0 detached is put back.
        if (detached_)
            libusb_attach_kernel_driver(h_, 0);
        detached_ = false;
    }
    libusb_context* ctx_;
    libusb_device_handle* h_;
    bool claimed_ = false;
    bool detached_ = false;
};

class HidapiDevice : public HidDevice {
public:
    explicit HidapiDevice(hid_device* d) : d_(d) {}
    ~HidapiDevice() override { hid_close(d_); }
    int Read(std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        // hidapi's own results already fit the interface: the byte count, 0 at the time-out, -1 on
        // an error.
        return hid_read_timeout(d_, data, length, timeoutMs);
    }

private:
    hid_device* d_;
};

class SystemBus : public DeviceBus {
public:
    explicit SystemBus(LogFn log) : log_(std::move(log)) { hid_init(); }
    ~SystemBus() override { hid_exit(); }
    std::unique_ptr<UsbDevice> OpenUsb(std::uint16_t vendor, std::uint16_t product) override
    {
        libusb_context* ctx = nullptr;
        if (libusb_init(&ctx) != 0)
            return nullptr;
        // Until the handle is open this method owns the context and must end it; afterwards
        // LibusbDevice does.
        libusb_device_handle* h = libusb_open_device_with_vid_pid(ctx, vendor, product);
        if (!h) {
            libusb_exit(ctx);
            return nullptr;
        }
        return std::make_unique<LibusbDevice>(ctx, h);
    }
    std::unique_ptr<HidDevice> OpenHid(std::uint16_t vendor, std::uint16_t product) override
    {
        hid_device_info* list = hid_enumerate(vendor, product);
        std::string path;
        // The enumeration has an entry per interface, so the one for interface 0 is picked. The
        // path is copied because the list is freed before the open.
        for (hid_device_info* i = list; i && path.empty(); i = i->next)
            if (i->interface_number == 0 && i->path)
                path = i->path;
        hid_free_enumeration(list);
        if (path.empty())
            return nullptr;
        hid_device* d = hid_open_path(path.c_str());
        if (!d) {
            // An absent tablet is not logged, only one that was listed and then refused to open.
            if (log_)
                log_("HID " + path + " cannot be opened\r\n");
            return nullptr;
        }
        return std::make_unique<HidapiDevice>(d);
    }

private:
    LogFn log_;
};

} // namespace

std::unique_ptr<DeviceBus> MakeSystemBus(const LogFn& log)
{
    return std::make_unique<SystemBus>(log);
}

} // namespace padhost
