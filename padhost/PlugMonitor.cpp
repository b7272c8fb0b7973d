/*
 * Turns udev's USB events into the Arrived and Removed signals. The constructor opens a netlink
 * monitor and puts a socket notifier on its descriptor; each activation takes one event in Read,
 * which copies the properties, has IsTabletEvent judge them and picks the signal by action. When
 * the setup fails, Watching() stays false and no signal comes.
 */
#include "PlugMonitor.h"

#include <QSocketNotifier>

#include <libudev.h>

#include <cstdio>

namespace padhost {

bool IsTabletEvent(const std::map<std::string, std::string>& props)
{
    // An absent property reads as empty text, which fails the tests below.
    const auto get = [&](const char* k) {
        auto it = props.find(k);
        return it == props.end() ? std::string() : it->second;
    };
    if (get("SUBSYSTEM") != "usb" || get("DEVTYPE") != "usb_device")
        return false;
    // PRODUCT is "vendor/product/release" in lower-case hexadecimal without
    // leading zeros, present on removal as on arrival.
    unsigned vendor = 0, product = 0;
    // "256c/6e/100" scans as 0x256C and 0x6E and matches; the release is not looked at.
    return std::sscanf(get("PRODUCT").c_str(), "%x/%x", &vendor, &product) == 2 && vendor == 0x256C &&
           product == 0x006E;
}

PlugMonitor::PlugMonitor(QObject* parent) : QObject(parent)
{
    udev_ = udev_new();
    if (!udev_)
        return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    // The filter must be in place before receiving starts; it keeps out the events of the device's
    // single interfaces.
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        if (monitor_)
            udev_monitor_unref(monitor_);
        monitor_ = nullptr;
        return;
    }
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PlugMonitor::Read);
}

PlugMonitor::~PlugMonitor()
{
    // The notifier goes first, while the descriptor it watches is still open.
    delete notifier_;
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
}

void PlugMonitor::Read()
{
    udev_device* dev = udev_monitor_receive_device(monitor_);
    if (!dev)
        return;
    std::map<std::string, std::string> props;
    for (udev_list_entry* e = udev_device_get_properties_list_entry(dev); e; e = udev_list_entry_get_next(e))
        props[udev_list_entry_get_name(e)] = udev_list_entry_get_value(e) ? udev_list_entry_get_value(e) : "";
    const std::string action = udev_device_get_action(dev) ? udev_device_get_action(dev) : "";
    udev_device_unref(dev);
    if (!IsTabletEvent(props))
        return;
    if (action == "add")
        emit Arrived();
    else if (action == "remove")
        emit Removed();
}

} // namespace padhost
