/*
 * Translates pen states into Linux input events and feeds them to a virtual device made through
 * uinput. TabletEvents builds each batch and remembers whether the pen was in range and touching,
 * so key events go out only on a change. UinputTablet owns the descriptor: Create has to succeed
 * before Write sends anything, and the destructor removes the device again.
 */
#include "UinputTablet.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace padhost {
namespace {

input_event Ev(int type, int code, int value)
{
    input_event e{};
    e.type = static_cast<__u16>(type);
    e.code = static_cast<__u16>(code);
    e.value = value;
    return e;
}

} // namespace

std::vector<input_event> TabletEvents::Pen(int x, int y, int pressure)
{
    std::vector<input_event> ev;
    if (!inRange_)
        ev.push_back(Ev(EV_KEY, BTN_TOOL_PEN, 1));
    // Position and pressure go out on every call; the two key events around them only when their
    // state differs from the last report.
    ev.push_back(Ev(EV_ABS, ABS_X, x));
    ev.push_back(Ev(EV_ABS, ABS_Y, y));
    // Only the reported value is clamped, while touch is judged on the raw one: 3000 reports 2047
    // with touch, -5 reports 0 without.
    ev.push_back(Ev(EV_ABS, ABS_PRESSURE, std::clamp(pressure, 0, kPressureMax)));
    const bool touch = pressure > 0;
    if (touch != touching_)
        ev.push_back(Ev(EV_KEY, BTN_TOUCH, touch));
    ev.push_back(Ev(EV_SYN, SYN_REPORT, 0));
    inRange_ = true;
    touching_ = touch;
    return ev;
}

std::vector<input_event> TabletEvents::Leave()
{
    std::vector<input_event> ev;
    // A pen that is already away gives an empty list, which Write drops, so repeated calls send
    // nothing.
    if (!inRange_)
        return ev;
    ev.push_back(Ev(EV_ABS, ABS_PRESSURE, 0));
    if (touching_)
        ev.push_back(Ev(EV_KEY, BTN_TOUCH, 0));
    ev.push_back(Ev(EV_KEY, BTN_TOOL_PEN, 0));
    ev.push_back(Ev(EV_SYN, SYN_REPORT, 0));
    inRange_ = false;
    touching_ = false;
    return ev;
}

std::vector<input_event> TabletEvents::Button(int button, bool down)
{
    // Any number other than 2 is sent as the second stylus button.
    return {Ev(EV_KEY, button == 2 ? BTN_STYLUS : BTN_STYLUS2, down), Ev(EV_SYN, SYN_REPORT, 0)};
}

bool UinputTablet::Create(int width, int height, std::string* why, const char* node)
{
    const int fd = ::open(node, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = std::string(node) + ": " + std::strerror(errno);
        return false;
    }
    // After a failure the short-circuit skips every later ioctl, so errno still belongs to the
    // first one that failed when the message is built.
    bool ok = ::ioctl(fd, UI_SET_EVBIT, EV_KEY) == 0 && ::ioctl(fd, UI_SET_EVBIT, EV_ABS) == 0 &&
              ::ioctl(fd, UI_SET_EVBIT, EV_SYN) == 0;
    for (int key : {BTN_TOOL_PEN, BTN_TOUCH, BTN_STYLUS, BTN_STYLUS2})
        ok = ok && ::ioctl(fd, UI_SET_KEYBIT, key) == 0;
    // Axis maxima are inclusive, so a width of 1920 gives 0 to 1919; the floor of 1 keeps a range
    // even for a zero or one pixel desktop.
    const struct {
        int code, max;
    } axes[] = {{ABS_X, std::max(width - 1, 1)}, {ABS_Y, std::max(height - 1, 1)}, {ABS_PRESSURE, kPressureMax}};
    for (const auto& a : axes) {
        ok = ok && ::ioctl(fd, UI_SET_ABSBIT, a.code) == 0;
        uinput_abs_setup abs{};
        abs.code = static_cast<__u16>(a.code);
        abs.absinfo.maximum = a.max;
        ok = ok && ::ioctl(fd, UI_ABS_SETUP, &abs) == 0;
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = 0x256C;
    setup.id.product = 0x006E;
    // The struct starts zeroed and the last byte is left alone, so the name stays terminated.
    std::strncpy(setup.name, "PadHost virtual tablet", UINPUT_MAX_NAME_SIZE - 1);
    // uinput takes the event types, keys and axes only before UI_DEV_CREATE, so this step comes
    // last.
    ok = ok && ::ioctl(fd, UI_DEV_SETUP, &setup) == 0 && ::ioctl(fd, UI_DEV_CREATE) == 0;
    if (!ok) {
        *why = std::string("uinput device not created: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

UinputTablet::~UinputTablet()
{
    if (fd_ >= 0) {
        ::ioctl(fd_, UI_DEV_DESTROY);
        ::close(fd_);
    }
}

void UinputTablet::Write(const std::vector<input_event>& ev)
{
    if (fd_ < 0 || ev.empty())
        return;
    const ssize_t size = static_cast<ssize_t>(ev.size() * sizeof(input_event));
    [[maybe_unused]] const ssize_t n = ::write(fd_, ev.data(), size);
}

} // namespace padhost
