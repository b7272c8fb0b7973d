// Opening the tablet against a USB and HID layer that answers byte for byte:
// the route chosen, the limits from string 100, the wake-up requests, the
// page limit of usbfs, bad answers, and the stand-in tablet from a FIFO.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <vector>

#include "TabletDevice.h"

using namespace padhost;

namespace {

struct Request {
    std::uint8_t type, request;
    std::uint16_t value, index, length;
    bool operator==(const Request&) const = default;
};

// What the fake tablet is and what was done to it, in one place. FakeBus owns it and the fakes
// hold references, so a test can set it before opening and still read it after the reader is gone.
// The bus must outlive the reader, which is why the tests declare it first.
struct FakeState {
    std::vector<Request> requests;
    // The limits are two bytes each, low byte first, from offset 2: 0x88 0x13 is 0x1388 = 5000 for
    // x, and 0x80 0x0C is 0x0C80 = 3200 for y.
    std::vector<std::uint8_t> string100{0x0A, 0x03, 0x88, 0x13, 0x80, 0x0C, 0xFF, 0x07, 0x00, 0x00};
    std::uint16_t vendor = kTabletVendor;
    bool claimFails = false;
    bool usbPresent = true;
    bool hidPresent = true;
    int endpoint = 0x81;
    bool claimed = false;
    int releases = 0;
    std::deque<std::vector<std::uint8_t>> reports;
};

// Answers as the tablet and usbfs do: GET_DESCRIPTOR strings with their
// header, no transfer longer than a page.
class FakeUsb : public UsbDevice {
public:
    explicit FakeUsb(FakeState& s) : s_(s) {}
    bool DeviceDescriptor(std::uint8_t out[18]) override
    {
        // Bytes 8 and 9 carry the vendor id, low byte first. They come from the state, so a test
        // can open the device under the right ids and still find another vendor in its descriptor.
        const std::uint8_t d[18] = {18,
                                    1,
                                    0x00,
                                    0x02,
                                    0,
                                    0,
                                    0,
                                    64,
                                    static_cast<std::uint8_t>(s_.vendor),
                                    static_cast<std::uint8_t>(s_.vendor >> 8),
                                    0x6E,
                                    0x00,
                                    0,
                                    1,
                                    1,
                                    2,
                                    0,
                                    1};
        std::memcpy(out, d, 18);
        return true;
    }
    int ControlIn(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index, std::uint8_t* data,
                  std::uint16_t length) override
    {
        // Recorded before the checks, so a refused request shows up in the list as well.
        s_.requests.push_back({type, request, value, index, length});
        if (length > 4096)
            return -2;
        // Only the standard GET_DESCRIPTOR request for a string is answered: the high byte of
        // value is the type 3, the low byte the string's index. 0x0364 is therefore string 100.
        if (type != 0x80 || request != 6 || (value >> 8) != 3)
            return -9;
        std::vector<std::uint8_t> answer =
            (value & 0xFF) == 100 ? s_.string100 : std::vector<std::uint8_t>{4, 3, 'o', 0};
        const int n = std::min<int>(answer.size(), length);
        std::memcpy(data, answer.data(), n);
        return n;
    }
    // The assignment runs only when the claim is not set to fail, so a refused claim leaves
    // claimed false.
    bool ClaimInterface0() override { return !s_.claimFails && (s_.claimed = true); }
    void ReleaseInterface0() override
    {
        // Counts only the release of an interface that is held, so an extra release does not
        // change the number a test compares.
        if (s_.claimed)
            ++s_.releases;
        s_.claimed = false;
    }
    int InterruptInEndpoint() override { return s_.endpoint; }
    int InterruptIn(std::uint8_t ep, std::uint8_t* data, int length, int) override
    {
        if (ep != s_.endpoint)
            return -1;
        // An empty queue is a time-out here, while FakeHid reports the same state as a removal.
        if (s_.reports.empty())
            return 0;
        auto r = s_.reports.front();
        s_.reports.pop_front();
        const int n = std::min<int>(r.size(), length);
        std::memcpy(data, r.data(), n);
        return n;
    }

private:
    FakeState& s_;
};

class FakeHid : public HidDevice {
public:
    explicit FakeHid(FakeState& s) : s_(s) {}
    int Read(std::uint8_t* data, std::size_t length, int) override
    {
        if (s_.reports.empty())
            return -1; // pulled
        auto r = s_.reports.front();
        s_.reports.pop_front();
        const std::size_t n = std::min(r.size(), length);
        std::memcpy(data, r.data(), n);
        return static_cast<int>(n);
    }

private:
    FakeState& s_;
};

class FakeBus : public DeviceBus {
public:
    FakeState s;
    int hidOpens = 0;
    std::unique_ptr<UsbDevice> OpenUsb(std::uint16_t v, std::uint16_t p) override
    {
        if (!s.usbPresent || v != kTabletVendor || p != kTabletProduct)
            return nullptr;
        return std::make_unique<FakeUsb>(s);
    }
    std::unique_ptr<HidDevice> OpenHid(std::uint16_t, std::uint16_t) override
    {
        // Counted even when nothing is opened, so a test can show that the HID side was not tried
        // at all.
        ++hidOpens;
        return s.hidPresent ? std::make_unique<FakeHid>(s) : nullptr;
    }
};

std::vector<std::uint16_t> Values(const FakeState& s)
{
    std::vector<std::uint16_t> v;
    for (const auto& r : s.requests)
        v.push_back(r.value);
    return v;
}

} // namespace

// The first request for string 100 asks for 0x5678 = 22136 bytes, more than the 4096 the fake
// allows, and must be repeated with 255. After that strings 1, 99, 101, 123 and 122 are asked for
// in this order.
TEST(TabletOpen, DirectRouteReadsLimitsWakesAndFallsBackFromTheOddLength)
{
    FakeBus bus;
    std::vector<std::string> log;
    auto reader = OpenTablet(bus, false, [&](const std::string& l) { log.push_back(l); });
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Route(), "usb");
    EXPECT_EQ(reader->MaxX(), 5000);
    EXPECT_EQ(reader->MaxY(), 3200);
    EXPECT_EQ(bus.hidOpens, 0);
    ASSERT_GE(bus.s.requests.size(), 2u);
    EXPECT_EQ(bus.s.requests[0], (Request{0x80, 6, 0x0364, 0x0409, 0x5678}));
    EXPECT_EQ(bus.s.requests[1], (Request{0x80, 6, 0x0364, 0x0409, 255}));
    EXPECT_EQ(Values(bus.s), (std::vector<std::uint16_t>{0x0364, 0x0364, 0x0301, 0x0363, 0x0365, 0x037B, 0x037A}));
    // The refused length is the only thing worth a log line on a good opening.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("refused"), std::string::npos);
    EXPECT_TRUE(bus.s.claimed);

    bus.s.reports.push_back({7, 0x00, 1, 2, 3, 4, 5, 6});
    std::uint8_t buf[8];
    EXPECT_EQ(reader->ReadReport(buf, 8, 100), 8);
    EXPECT_EQ(buf[7], 6);
    // Destroying the reader is what releases the interface; the state lives in bus and can still
    // be read.
    reader.reset();
    EXPECT_EQ(bus.s.releases, 1) << "interface given back to the kernel";
}

TEST(TabletOpen, HidRouteWhenForbiddenOrWhenDirectFails)
{
    // Each case blocks the direct route at another point: before it is tried, at the descriptor,
    // at the claim, and at the search for an endpoint.
    struct Case {
        const char* name;
        bool forbid;
        std::uint16_t vendor;
        bool claimFails;
        int endpoint;
    } cases[] = {
        {"forbidden", true, kTabletVendor, false, 0x81},
        {"another vendor", false, 0x1234, false, 0x81},
        {"claim refused", false, kTabletVendor, true, 0x81},
        {"no interrupt endpoint", false, kTabletVendor, false, -1},
    };
    for (const Case& c : cases) {
        FakeBus bus;
        bus.s.vendor = c.vendor;
        bus.s.claimFails = c.claimFails;
        bus.s.endpoint = c.endpoint;
        auto reader = OpenTablet(bus, c.forbid, nullptr);
        ASSERT_TRUE(reader) << c.name;
        EXPECT_EQ(reader->Route(), "hid") << c.name;
        // Also holds when the claim itself worked and only the endpoint was absent: the interface
        // must not stay held while the HID route reads.
        EXPECT_FALSE(bus.s.claimed) << c.name;
        EXPECT_EQ(bus.s.requests.back().length, 255) << c.name;
        // String 122 ends the wake-up, so seeing it last shows that the HID route gets the whole
        // sequence too, sent through the USB device.
        EXPECT_EQ(Values(bus.s).back(), 0x037A) << c.name;
        bus.s.reports.push_back({7, 0xE0, 0, 0, 1, 0, 0, 0});
        std::uint8_t buf[8];
        EXPECT_EQ(reader->ReadReport(buf, 8, 100), 8);
        EXPECT_LT(reader->ReadReport(buf, 8, 100), 0) << "pulled";
    }
}

TEST(TabletOpen, UnusableLimitsOrNoDeviceLeaveTheTabletUnused)
{
    // The first answer stops after five bytes, so the high byte of y is lacking; the second gives
    // x as 0 and the third gives y as 0.
    const std::vector<std::vector<std::uint8_t>> answers = {
        {0x0A, 0x03, 0x88, 0x13, 0x80}, {0x0A, 0x03, 0x00, 0x00, 0x80, 0x0C}, {0x0A, 0x03, 0x88, 0x13, 0x00, 0x00}};
    for (const auto& a : answers) {
        FakeBus bus;
        bus.s.string100 = a;
        std::vector<std::string> log;
        EXPECT_FALSE(OpenTablet(bus, false, [&](const std::string& l) { log.push_back(l); }));
        EXPECT_FALSE(bus.s.claimed);
        EXPECT_NE(log.back().find("tablet not used"), std::string::npos);
    }
    FakeBus none;
    none.s.usbPresent = false;
    none.s.hidPresent = false;
    EXPECT_FALSE(OpenTablet(none, false, nullptr));
    FakeBus hidOnly;
    hidOnly.s.usbPresent = false;
    EXPECT_FALSE(OpenTablet(hidOnly, false, nullptr)) << "the strings need the USB device";
}

TEST(TabletOpen, ParseLimits)
{
    // 0xFF 0xFF must come out as 65535 and not as -1. The first byte says 10 although six bytes
    // are passed, so the length argument is what counts.
    const std::uint8_t a[] = {0x0A, 0x03, 0xFF, 0xFF, 0x01, 0x00};
    ASSERT_TRUE(ParseLimits(a, 6));
    EXPECT_EQ(ParseLimits(a, 6)->maxX, 65535);
    EXPECT_EQ(ParseLimits(a, 6)->maxY, 1);
    EXPECT_FALSE(ParseLimits(a, 5));
    EXPECT_FALSE(ParseLimits(nullptr, 6));
}

TEST(StandInTablet, FifoGivesLimitsReportsAndRemoval)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("padhost-standin-" + std::to_string(getpid()))).string();
    ::unlink(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::vector<std::uint8_t> data(32, 0);
    data[2] = 0x88;
    data[3] = 0x13;
    data[4] = 0x80;
    data[5] = 0x0C;
    const std::uint8_t report[8] = {7, 0, 0xC4, 0x09, 0x40, 0x06, 0x00, 0x04};
    data.insert(data.end(), report, report + 8);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own
    // thread. The 32 bytes of head and the 8 of the report go out in one write, and the close
    // after it is what the last read sees as the end.
    std::thread writer([&] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
        ::close(fd);
    });
    auto reader = OpenStandIn(path, nullptr);
    writer.join();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->MaxX(), 5000);
    EXPECT_EQ(reader->MaxY(), 3200);
    std::uint8_t buf[8];
    ASSERT_EQ(reader->ReadReport(buf, 8, 1000), 8);
    EXPECT_EQ(std::memcmp(buf, report, 8), 0);
    EXPECT_LT(reader->ReadReport(buf, 8, 1000), 0) << "the writer's end is the removal";
    ::unlink(path.c_str());
}

TEST(StandInTablet, MissingOrShortFile)
{
    EXPECT_FALSE(OpenStandIn("/nonexistent/padhost-standin", nullptr));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("padhost-standin-short-" + std::to_string(getpid()))).string();
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::uint8_t few[4] = {0, 0, 1, 1};
        ASSERT_EQ(::write(fd, few, 4), 4);
        ::close(fd);
    }
    std::vector<std::string> log;
    EXPECT_FALSE(OpenStandIn(path, [&](const std::string& l) { log.push_back(l); }));
    ASSERT_FALSE(log.empty());
    ::unlink(path.c_str());
}
