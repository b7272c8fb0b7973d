#pragma once
#include <string>
#include <vector>

#include <linux/input.h>

// The virtual tablet: a pen device on /dev/uinput whose absolute axes are
// desktop pixels and whose pressure runs 0 to 2047, so X programs read the
// pen with pressure through the X input extension. Middle and right pen
// buttons are its stylus buttons.
namespace padhost {

constexpr int kPressureMax = 2047;

// The events of one pen state (tool in range, position, pressure, touch)
// against what the device last reported, ending in a report.
class TabletEvents {
public:
    std::vector<input_event> Pen(int x, int y, int pressure);
    std::vector<input_event> Leave();
    std::vector<input_event> Button(int button, bool down);

private:
    bool inRange_ = false;
    bool touching_ = false;
};

class UinputTablet {
public:
    // Creates the device sized to the desktop; false with *why when the node
    // cannot be opened or the device not made.
    bool Create(int width, int height, std::string* why, const char* node = "/dev/uinput");
    ~UinputTablet();
    bool Active() const { return fd_ >= 0; }
    void Pen(int x, int y, int pressure) { Write(events_.Pen(x, y, pressure)); }
    void Leave() { Write(events_.Leave()); }
    // Button 2 (middle) or 3 (right).
    void Button(int button, bool down) { Write(events_.Button(button, down)); }
    // Tests: events go to this descriptor as written.
    void AttachForTest(int fd) { fd_ = fd; }

private:
    void Write(const std::vector<input_event>& ev);
    int fd_ = -1;
    TabletEvents events_;
};

} // namespace padhost
