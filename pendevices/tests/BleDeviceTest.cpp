/*
 * Drives a BleDevice through a scripted in-memory pen, checking return codes, the exact bytes
 * written and the records delivered. The device owns the fake transport while the tests keep a raw
 * pointer to it, so faults can be switched on as the device runs. A command goes in through Write
 * and its answer comes back through Notify before Write returns. Data points are pushed through
 * Notify too and reach OnRecord on the dispatcher thread, so the tests wait for them in one global
 * that the fixture clears before each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "BleDevice.h"
#include "tests/support/Wait.h"

using test_support::WaitFor;
using Frame = pen_protocol::Frame;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A paired pen that answers as the pen does, with its answers and data sent
// as notifications, FD FD pairs and all.
class FakePen : public GattTransport {
public:
    std::mutex lock;
    std::vector<std::string> paired{"AA:BB:CC:DD:EE:01"};
    bool usable = true;
    bool canConnect = true;
    int subscribeFailures = 0; // subscriptions refused before one is taken
    int subscribes = 0, connects = 0;
    bool connected = false;
    bool answers = true;
    std::uint16_t maxX = 20000, maxY = 12000, maxP = 8191;
    char serial[13] = "SERIAL-12345";
    char name[13] = "Pen-Name-001";
    std::uint8_t code[4] = {1, 2, 3, 4};
    std::uint8_t storage[256] = {};
    std::vector<Bytes> written;

    void SetEvents(Events* e) override
    {
        std::lock_guard<std::mutex> g(lock);
        events_ = e;
    }
    bool Usable() override { return usable; }
    std::vector<std::string> PairedPens() override { return paired; }
    bool Connect(const std::string&) override
    {
        std::lock_guard<std::mutex> g(lock);
        ++connects;
        connected = canConnect;
        return canConnect;
    }
    bool Subscribe() override
    {
        std::lock_guard<std::mutex> g(lock);
        ++subscribes;
        if (subscribeFailures > 0) {
            --subscribeFailures;
            return false;
        }
        return connected;
    }
    void Disconnect() override
    {
        std::lock_guard<std::mutex> g(lock);
        connected = false;
    }
    bool Write(const std::uint8_t* data, std::size_t size) override
    {
        Bytes answer;
        {
            std::lock_guard<std::mutex> g(lock);
            if (!connected)
                return false;
            written.emplace_back(data, data + size);
            if (answers && size == 8 && data[0] == 0x04)
                answer = Answer(data);
        }
        // Sent after the lock is released because Notify takes the same non-recursive mutex. The
        // answer arrives on the writing thread before Write has returned, so the device has to be
        // ready for it before it writes.
        if (!answer.empty())
            Notify(answer);
        return true;
    }

    void Notify(const Bytes& b)
    {
        // The lock stays held during Notified, so the handler must not call back into this
        // transport or its thread would deadlock on itself. Bytes sent while disconnected are
        // dropped.
        std::lock_guard<std::mutex> g(lock);
        if (events_ && connected)
            events_->Notified(b.data(), b.size());
    }
    void Drop()
    {
        Events* e;
        {
            std::lock_guard<std::mutex> g(lock);
            connected = false;
            e = events_;
        }
        // Called without the lock, unlike Notified, so the handler may call Connect, Subscribe or
        // Disconnect from here. SetEvents must have been called first.
        e->Disconnected();
    }
    std::vector<Bytes> Written()
    {
        std::lock_guard<std::mutex> g(lock);
        return written;
    }
    int Subscribes()
    {
        std::lock_guard<std::mutex> g(lock);
        return subscribes;
    }

private:
    Bytes Answer(const std::uint8_t* c)
    {
        auto frame = [&](std::uint8_t part, const std::uint8_t* d) {
            return Bytes{0x04, std::uint8_t(c[1] == 0x20 ? 0x40 : c[1]), part, d[0], d[1], d[2], d[3], 0};
        };
        switch (c[1]) {
        // With the defaults, 20000 is 0x4E20 and goes out as 20 4E, 12000 as E0 2E and 8191 as FF
        // 1F. The ten bytes shrink to an ordinary eight-byte frame once the FD pair is taken out.
        case 0x64:
            // Split over a stray pair of FD bytes.
            return {0x04,
                    0x64,
                    std::uint8_t(maxX),
                    std::uint8_t(maxX >> 8),
                    0xFD,
                    0xFD,
                    std::uint8_t(maxY),
                    std::uint8_t(maxY >> 8),
                    std::uint8_t(maxP),
                    std::uint8_t(maxP >> 8)};
        case 0x11:
        case 0x32: {
            const int at = c[2] == 0x00 ? 0 : c[2] == 0x40 ? 4 : 8;
            return frame(c[2], reinterpret_cast<const std::uint8_t*>(c[1] == 0x11 ? serial : name) + at);
        }
        case 0x67: {
            const std::uint8_t ok = std::memcmp(c + 2, code, 4) == 0 ? 1 : 0;
            return {0x04, 0x67, ok, 0, 0, 0, 0, 0};
        }
        case 0x20:
            return frame(c[2], storage + c[2]);
        default:
            return {};
        }
    }

    Events* events_ = nullptr;
};

// Cuts the waits to 150 ms or less so that time-outs can be tested quickly. The value of limits
// has to stay in step with the lower bound checked in DeviceInformationAndItsTimeOuts.
BleDevice::Waits Short()
{
    using ms = BleDevice::ms;
    BleDevice::Waits w;
    w.limits = ms(150);
    w.part = ms(100);
    w.access = ms(150);
    w.retry = ms(5);
    w.settle = ms(0);
    w.storageGap = ms(0);
    w.nameGap = ms(0);
    return w;
}

struct Received {
    std::mutex lock;
    std::condition_variable go;
    bool hold = false;
    std::vector<pen::BlePenDataRecord> records;
    std::size_t Count()
    {
        std::lock_guard<std::mutex> g(lock);
        return records.size();
    }
} received;

// Stores the record before blocking, so a test can see through Count that the callback has been
// entered. The wait lets go of the lock, which lets the test read the list and clear hold.
void OnRecord(pen::BlePenDataRecord r)
{
    std::unique_lock<std::mutex> g(received.lock);
    received.records.push_back(r);
    received.go.wait(g, [] { return !received.hold; });
}

// Builds an eight-byte data report with x and pressure low byte first: x 300 becomes 2C 01 and
// pressure 8192 becomes 00 20. Bytes 4 and 5 are fixed.
Bytes Point(int code, int x, int pressure)
{
    return {0x02,
            std::uint8_t(code),
            std::uint8_t(x),
            std::uint8_t(x >> 8),
            0x10,
            0x00,
            std::uint8_t(pressure),
            std::uint8_t(pressure >> 8)};
}

class BleDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::lock_guard<std::mutex> g(received.lock);
        received.records.clear();
        received.hold = false;
        auto f = std::make_unique<FakePen>();
        pen = f.get();
        device = std::make_unique<BleDevice>(std::move(f), Short());
    }
    // A test that stops at an ASSERT may leave a callback blocked on hold. It is released before
    // the device is destroyed, so destruction does not start with the dispatcher still held.
    void TearDown() override
    {
        {
            std::lock_guard<std::mutex> g(received.lock);
            received.hold = false;
        }
        received.go.notify_all();
        device.reset();
    }
    FakePen* pen = nullptr;
    std::unique_ptr<BleDevice> device;
};

} // namespace

// The calls run in the order listed, while the table is built. Null pointers give -101 even with
// no pen, so these arguments are checked before the connection, which gives -3.
TEST_F(BleDeviceTest, WithoutBluetoothEveryCallFailsAtOnce)
{
    pen->usable = false;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device->Open(), -2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    pen::PenDeviceInfo info;
    char buffer[16];
    const unsigned char feature[4] = {};
    const struct {
        const char* call;
        int result, expected;
    } cases[] = {
        {"info", device->DeviceInfo(&info), -3},
        {"info(null)", device->DeviceInfo(nullptr), -101},
        {"set storage", device->SetStorage(0, buffer, 4, buffer, 4), -3},
        {"get storage", device->GetStorage(0, buffer, 4, buffer, 4), -3},
        {"set name", device->SetName("pen"), -3},
        {"get name", device->GetName(buffer, 16), -3},
        {"feature", device->SetFeature(0, feature), -3},
        {"register(null)", device->RegisterData(nullptr), -101},
        {"notify(null)", device->RegisterNotify(nullptr), -101},
        {"close", device->Close(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.call;
}

// In the second Open the first pen uses up its three tries and the next one subscribes at once: 3
// + 1 = 4 subscriptions. connects reaches 3, one earlier and two now, so the tries share a
// connection. Six refusals then use up both pens.
TEST_F(BleDeviceTest, SubscriptionGetsThreeTries)
{
    pen->subscribeFailures = 2;
    ASSERT_EQ(device->Open(), 0);
    EXPECT_EQ(pen->Subscribes(), 3);
    EXPECT_TRUE(device->Connected());
    device->Close();
    EXPECT_FALSE(device->Connected());

    pen->subscribeFailures = 3;
    pen->subscribes = 0;
    pen->paired = {"AA:BB:CC:DD:EE:01", "AA:BB:CC:DD:EE:02"};
    ASSERT_EQ(device->Open(), 0) << "the second pen subscribes";
    EXPECT_EQ(pen->Subscribes(), 4);
    EXPECT_EQ(pen->connects, 3);
    device->Close();

    pen->subscribeFailures = 6;
    EXPECT_EQ(device->Open(), -2);
    EXPECT_FALSE(device->Connected());
    EXPECT_FALSE(pen->connected) << "nothing stays connected";
    pen->paired.clear();
    EXPECT_EQ(device->Open(), -2) << "no paired pen";
}

TEST_F(BleDeviceTest, RecordsWaitInAListOf256AndPressureOver8191IsHeldBack)
{
    ASSERT_EQ(device->RegisterData(&OnRecord), 0);
    ASSERT_EQ(device->Open(), 0);
    {
        std::lock_guard<std::mutex> g(received.lock);
        received.hold = true;
    }
    pen->Notify(Point(0xA1, 0, 10));
    // Waiting here fixes the starting point: the first record has left the list before the flood
    // begins, so the number dropped is predictable.
    ASSERT_TRUE(WaitFor([] { return received.Count() == 1; })) << "the dispatcher is held in the callback";
    for (int i = 1; i <= 300; ++i)
        pen->Notify(Point(0xA1, i, i == 300 ? 8192 : 10));
    {
        std::lock_guard<std::mutex> g(received.lock);
        received.hold = false;
    }
    received.go.notify_all();
    ASSERT_TRUE(WaitFor([] { return received.Count() == 256; }));
    std::lock_guard<std::mutex> g(received.lock);
    // Of points 1 to 300 the newest 256 are 45 to 300, and 300 is held back for its pressure. That
    // leaves 255 after the first record, which makes the 256 waited for above.
    EXPECT_EQ(received.records[1].x, 45) << "the oldest were dropped";
    EXPECT_EQ(received.records.back().x, 299) << "pressure 8192 never reaches the callback";
}

TEST_F(BleDeviceTest, DeviceInformationAndItsTimeOuts)
{
    ASSERT_EQ(device->Open(), 0);
    pen::PenDeviceInfo info;
    ASSERT_EQ(device->DeviceInfo(&info), 0);
    EXPECT_EQ(info.maxX, 20000);
    EXPECT_EQ(info.maxY, 12000);
    EXPECT_EQ(info.maxPressure, 8191);
    EXPECT_STREQ(info.product, "Tablet BT");
    EXPECT_STREQ(info.serial, "SERIAL-12345");
    EXPECT_EQ(info.version, 0x00010001);

    // A zero limit gives the same -102 as silence. It is put back before answers are switched off,
    // so that the second failure can only come from the wait.
    pen->maxY = 0;
    EXPECT_EQ(device->DeviceInfo(&info), -102) << "a zero limit";
    pen->maxY = 12000;
    pen->answers = false;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device->DeviceInfo(&info), -102);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150)) << "after its wait";
}

TEST_F(BleDeviceTest, NamesInParts)
{
    ASSERT_EQ(device->Open(), 0);
    pen->written.clear();
    ASSERT_EQ(device->SetName("Pen-A"), 0);
    const auto w = pen->Written();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], (Bytes{0x04, 0x30, 0x00, 'P', 'e', 'n', '-', 0}));
    EXPECT_EQ(w[1], (Bytes{0x04, 0x30, 0x40, 'A', 0, 0, 0, 0}));
    EXPECT_EQ(w[2], (Bytes{0x04, 0x31, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(device->SetName(""), -101);
    EXPECT_EQ(device->SetName("1234567890123"), -101);
    EXPECT_EQ(device->SetName(nullptr), -101);

    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(device->GetName(buffer, 12), -101);
    ASSERT_EQ(device->GetName(buffer, 13), 0);
    EXPECT_STREQ(buffer, "Pen-Name-001") << "twelve bytes and a NUL";
    pen->answers = false;
    EXPECT_EQ(device->GetName(buffer, 16), -102);
}

TEST_F(BleDeviceTest, StorageAndAccessCode)
{
    ASSERT_EQ(device->Open(), 0);
    for (int i = 0; i < 256; ++i)
        pen->storage[i] = static_cast<std::uint8_t>(i);
    std::uint8_t out[8] = {};
    const std::uint8_t code[4] = {1, 2, 3, 4}, wrong[4] = {4, 3, 2, 1};
    ASSERT_EQ(device->GetStorage(10, out, 6, code, 4), 6);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[5], 15);
    // 252 + 4 reaches 256 and is refused, so a read has to end below 256; the read of 6 at 10 ends
    // at 16.
    EXPECT_EQ(device->GetStorage(252, out, 4, code, 4), -101);
    EXPECT_EQ(device->GetStorage(0, out, 4, wrong, 4), -104);
    EXPECT_EQ(device->GetStorage(0, out, 4, code, 2), -101);

    pen->written.clear();
    // The fake pen answers only the access code here, so the result 6 rests on the writes being
    // taken, not on a confirmation from the pen.
    ASSERT_EQ(device->SetStorage(0, out, 6, code, 4), 6);
    const auto w = pen->Written();
    ASSERT_EQ(w.size(), 4u) << "access code, 4 and 2 bytes, commit";
    EXPECT_EQ(w[2][7], 2);
    EXPECT_EQ(w[3], (Bytes{0x04, 0x80, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(device->SetStorage(250, out, 8, code, 4), -101) << "writes stop at 256 bytes too";

    pen->answers = false;
    EXPECT_EQ(device->GetStorage(0, out, 4, code, 4), -104) << "no answer to the access code";
}

TEST_F(BleDeviceTest, FeatureFlag)
{
    ASSERT_EQ(device->Open(), 0);
    pen->written.clear();
    const unsigned char feature[4] = {1, 0, 7, 9};
    // A refused call writes nothing at all. In the accepted one, input 1, 0, 7, 9 goes out as 1,
    // 2, 7, 9 after three leading bytes, and the fake sends no answer because the frame does not
    // start with 0x04.
    EXPECT_EQ(device->SetFeature(1, feature), -4);
    EXPECT_TRUE(pen->Written().empty());
    ASSERT_EQ(device->SetFeature(0, feature), 0);
    EXPECT_EQ(pen->Written().at(0), (Bytes{0xFD, 0xFD, 0xF1, 1, 2, 7, 9}));
}

TEST_F(BleDeviceTest, ADroppedPenIsConnectedAndSubscribedAgain)
{
    ASSERT_EQ(device->RegisterData(&OnRecord), 0);
    ASSERT_EQ(device->Open(), 0);
    pen->Notify(Point(0xA1, 1, 10));
    ASSERT_TRUE(WaitFor([] { return received.Count() == 1; }));
    // Set before Drop, since reconnecting may begin as soon as the drop is reported. The callback
    // registered earlier still receives the second point, so the registration outlives the
    // connection.
    pen->subscribeFailures = 1;
    pen->Drop();
    ASSERT_TRUE(WaitFor([&] { return device->Connected(); }));
    EXPECT_EQ(pen->Subscribes(), 3) << "one at open, one refused, one taken";
    pen->Notify(Point(0xA1, 2, 10));
    ASSERT_TRUE(WaitFor([] { return received.Count() == 2; }));
    device->Close();
    EXPECT_FALSE(pen->connected);
}
