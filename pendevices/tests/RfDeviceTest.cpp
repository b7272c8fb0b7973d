/*
 * Tests RfDevice against a FakeReceiver held in memory. Frames given to Put travel through the
 * device to the registered callbacks, which store copies in the global seen; commands go the other
 * way and are read back with Written. Delivery runs beside the test, so results are awaited by
 * count before they are examined. Return codes are part of what is checked, including which error
 * wins when several apply.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "FakeReceiver.h"
#include "RfDevice.h"
#include "tests/support/Wait.h"

using test_support::WaitFor;
using Frame = pen_protocol::Frame;

namespace {

// What the library handed to its callbacks.
struct Seen {
    // Guards both vectors; the callbacks take it as well.
    std::mutex lock;
    std::vector<pen::PenDataRecord> records;
    std::vector<pen::PenEnvEvent> events;
    // Takes the member by reference and copies it under the lock, so the caller can go through the
    // result freely while more records arrive.
    template <class T> std::vector<T> Copy(const std::vector<T>& v)
    {
        std::lock_guard<std::mutex> g(lock);
        return v;
    }
    std::size_t Records()
    {
        std::lock_guard<std::mutex> g(lock);
        return records.size();
    }
    std::size_t Events()
    {
        std::lock_guard<std::mutex> g(lock);
        return events.size();
    }
} seen;

void OnData(const pen::PenDataRecord* r)
{
    std::lock_guard<std::mutex> g(seen.lock);
    seen.records.push_back(*r);
}

void OnEnv(const pen::PenEnvEvent* e)
{
    std::lock_guard<std::mutex> g(seen.lock);
    seen.events.push_back(*e);
}

// Splits x and y low byte first and fixes the pressure at 16. The casts keep the low 8 bits, so x
// = 4100 is sent as 0x04, 0x10.
Frame PenFrame(int code, int x, int y = 0)
{
    return Frame{
        0x02, std::uint8_t(code), std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(y), std::uint8_t(y >> 8), 0x10,
        0};
}

class RfDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> g(seen.lock);
            seen.records.clear();
            seen.events.clear();
        }
        auto f = std::make_unique<FakeReceiver>();
        // The device takes ownership below, so this plain pointer is taken before the move and is
        // valid only as long as device lives.
        fake = f.get();
        fake->SetLimits(20000, 12000, 8191);
        // Texts are set by string index: 2 comes back as the product, 3 as the serial and 169 as
        // the connection mode.
        fake->SetText(2, "Radio Pen");
        fake->SetText(3, "SN-0042");
        fake->SetText(169, "Wireless");
        device = std::make_unique<RfDevice>(std::move(f));
    }
    void OpenWithCallbacks()
    {
        // The callbacks are registered before the open, since records that arrive without one are
        // dropped. A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(device->RegisterData(&OnData), 0);
        ASSERT_EQ(device->RegisterEnv(&OnEnv), 0);
        ASSERT_EQ(device->Open(), 0);
    }

    FakeReceiver* fake = nullptr;
    std::unique_ptr<RfDevice> device;
    const std::uint8_t code[4] = {1, 2, 3, 4};
};

} // namespace

TEST_F(RfDeviceTest, OpenSendsTheStartReportAndReadsTheStrings)
{
    // Starts at 0 so that the 255 below proves that the failing call wrote to it.
    int mode = 0;
    EXPECT_EQ(device->ConnectionMode(&mode), -3);
    EXPECT_EQ(mode, 255) << "before open";
    pen::PenDeviceInfo info{};
    EXPECT_EQ(device->DeviceInfo(&info), -3);
    // A null pointer is reported before the missing open: -101, not -3.
    EXPECT_EQ(device->DeviceInfo(nullptr), -101);

    OpenWithCallbacks();
    ASSERT_FALSE(fake->Written().empty());
    EXPECT_EQ(fake->Written()[0], pen_protocol::StartReport());
    ASSERT_EQ(device->DeviceInfo(&info), 0);
    EXPECT_EQ(info.maxX, 20000);
    EXPECT_EQ(info.maxY, 12000);
    EXPECT_EQ(info.maxPressure, 8191);
    EXPECT_STREQ(info.product, "Radio Pen");
    EXPECT_STREQ(info.serial, "SN-0042");
    EXPECT_EQ(info.version, 0x00010001);
    EXPECT_GT(std::strlen(info.vendor), 0u);

    // The order of the rows matters. The last two texts are unknown and keep the 3 that WIFI set
    // just before; the text is read anew on each call.
    const struct {
        const char* text;
        int mode;
    } modes[] = {{"Wire", 0}, {"Wireless", 1}, {"BLE", 2}, {"WIFI", 3}, {"Cable", 3}, {"wire", 3}};
    for (const auto& m : modes) {
        fake->SetText(169, m.text);
        ASSERT_EQ(device->ConnectionMode(&mode), 0);
        EXPECT_EQ(mode, m.mode) << m.text << ": an unknown text leaves the mode";
    }
}

TEST_F(RfDeviceTest, MissingAndUnopenableReceivers)
{
    // Absence comes first: unplugged gives -1 even for the storage calls, though the device is not
    // open either. Once plugged in but unopenable, Open gives -2 and storage -3.
    fake->Plug(false);
    EXPECT_EQ(device->State(), -1);
    EXPECT_EQ(device->Open(), -1);
    char data[4];
    EXPECT_EQ(device->SetStorage(0, data, 4, code, 4), -1);
    EXPECT_EQ(device->GetStorage(0, data, 4, code, 4), -1);
    fake->Plug(true);
    fake->canOpen = false;
    EXPECT_EQ(device->State(), 0);
    EXPECT_EQ(device->Open(), -2);
    EXPECT_EQ(device->SetStorage(0, data, 4, code, 4), -3);
    EXPECT_EQ(device->RegisterData(nullptr), -101);
    EXPECT_EQ(device->RegisterEnv(nullptr), -101);
}

TEST_F(RfDeviceTest, RecordsReachTheCallbackWithTheirStatus)
{
    OpenWithCallbacks();
    // Six codes give five records, because the second leave is swallowed. The key frame below
    // makes the sixth record, and the other two frames become events.
    for (int code : {0xA0, 0xA1, 0xA1, 0xA0, 0xC0, 0xC0})
        fake->Put(PenFrame(code, 100, 200));
    fake->Put(Frame{0x02, 0xF0, 0x01, 0x08, 0, 0, 0, 0});
    fake->Put(Frame{0x02, 0xF2, 55, 0, 0, 0, 0, 0});
    fake->Put(Frame{0x02, 0xF1, 1, 0, 0, 0, 0, 0});
    // Records and events have separate callbacks, so neither count says anything about the other.
    ASSERT_TRUE(WaitFor([] { return seen.Records() == 6 && seen.Events() == 2; }));
    const auto r = seen.Copy(seen.records);
    const int statuses[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r[i].status, statuses[i]);
    EXPECT_EQ(r[1].x, 100);
    EXPECT_EQ(r[5].type, 2);
    EXPECT_EQ(r[5].key2, 8);
    const auto e = seen.Copy(seen.events);
    // Events keep the order of their frames: the 0xF2 level first, then the link change.
    EXPECT_EQ(e[0].kind, 4);
    EXPECT_EQ(e[0].value, 55);
    EXPECT_EQ(e[1].kind, 3);
}

TEST_F(RfDeviceTest, AKeyFrameWithoutCallbackIsDropped)
{
    ASSERT_EQ(device->Open(), 0);
    fake->Put(Frame{0x02, 0xF0, 0x01, 0x08, 0, 0, 0, 0});
    fake->Put(PenFrame(0xA1, 1));
    // The access answer comes after both: once it is taken, so are they, and neither was queued.
    ASSERT_EQ(device->SetStorage(0, "x", 1, code, 4), 1);
    // The index moves with each queued record, so zero shows that both frames were dropped before
    // the ring.
    EXPECT_EQ(device->WriteIndex(), 0u);
    ASSERT_EQ(device->RegisterData(&OnData), 0);
    // The dropped frame was still decoded: this second touch counts as a drag, status 2, instead
    // of a new tip down.
    fake->Put(PenFrame(0xA1, 2));
    ASSERT_TRUE(WaitFor([] { return seen.Records() == 1; }));
    const auto r = seen.Copy(seen.records);
    EXPECT_EQ(r[0].x, 2);
    EXPECT_EQ(r[0].status, 2) << "the tip went down while no callback was registered";
}

TEST_F(RfDeviceTest, TheRingKeepsOrderAcrossItsEnd)
{
    OpenWithCallbacks();
    // 4100 records in rounds the dispatcher keeps up with: slot 4095, then 0.
    int sent = 0;
    while (sent < 4100) {
        // At most 500 at a time, far below the 4096 slots, so the ring cannot overrun. The rounds
        // stop exactly at 4095 (eight of 500, then 95), and a last one of 5 crosses the end.
        const int round = std::min(500, (sent < 4095 ? 4095 : 4100) - sent);
        for (int i = 0; i < round; ++i, ++sent)
            fake->Put(PenFrame(0xA1, sent));
        ASSERT_TRUE(WaitFor([&] { return static_cast<int>(seen.Records()) == sent; })) << sent;
        if (sent == 4095) {
            EXPECT_EQ(device->WriteIndex(), 4095u);
        }
    }
    // 4100 records leave the index at 4, so it wraps instead of growing.
    EXPECT_EQ(device->WriteIndex(), 4100u % 4096u);
    const auto r = seen.Copy(seen.records);
    // x carries the running number, so one comparison finds a lost, doubled or swapped record.
    for (int i = 0; i < 4100; ++i)
        ASSERT_EQ(r[i].x, i & 0xFFFF) << i;
}

TEST_F(RfDeviceTest, StorageCommandsAndLimits)
{
    OpenWithCallbacks();
    const std::uint8_t data[6] = {10, 11, 12, 13, 14, 15};
    // Removes the start report that Open wrote, so that the list below begins with the access
    // code.
    fake->ClearWritten();
    // Success returns the number of data bytes, not of frames.
    ASSERT_EQ(device->SetStorage(0, data, 6, code, 4), 6);
    const auto w = fake->Written();
    ASSERT_EQ(w.size(), 4u) << "access code, two writes (4 and 2 bytes), the commit";
    EXPECT_EQ(w[0], (Frame{0x04, 0x67, 1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(w[1][7], 4);
    EXPECT_EQ(w[2][7], 2);
    EXPECT_EQ(w[3], (Frame{0x04, 0x80, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(fake->storage[5], 15);

    std::uint8_t back[6] = {};
    ASSERT_EQ(device->GetStorage(0, back, 6, code, 4), 6);
    EXPECT_EQ(std::memcmp(back, data, 6), 0);

    const std::uint8_t wrong[4] = {9, 9, 9, 9};
    // Every row is run for both writing and reading, which must refuse alike. 250 + 8 = 258 would
    // pass the end; a code that is well formed but wrong gets its own result, -104.
    const struct {
        const char* what;
        int offset, length;
        const void* code;
        int codeLength, result;
    } cases[] = {
        {"offset 500", 500, 16, code, 4, -101},      {"a write wrapping past 256", 250, 8, code, 4, -101},
        {"wrong code", 0, 4, wrong, 4, -104},        {"no code", 0, 4, nullptr, 4, -101},
        {"code under 4 bytes", 0, 4, code, 3, -101},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(device->SetStorage(c.offset, data, c.length, c.code, c.codeLength), c.result) << c.what;
        EXPECT_EQ(device->GetStorage(c.offset, back, c.length, c.code, c.codeLength), c.result) << c.what;
    }
    // 252 + 4 = 256 is already too far, as for writes: the last byte cannot be used.
    EXPECT_EQ(device->GetStorage(252, back, 4, code, 4), -101);
    EXPECT_EQ(device->SetStorage(0, nullptr, 4, code, 4), -101);

    // The answer comes, but for offset 4 instead of 0. It must not be taken as the data, so the
    // read ends like one with no answer. Each switch is put back before the next, so that a single
    // cause is tested at a time.
    fake->answerOffsetShift = 4;
    EXPECT_EQ(device->GetStorage(0, back, 4, code, 4), -102) << "answered at another offset";
    fake->answerOffsetShift = 0;
    fake->answerReads = false;
    EXPECT_EQ(device->GetStorage(0, back, 4, code, 4), -102) << "not answered";
    fake->answerReads = true;
    // A failed write is reported as -103 and not as a shorter byte count.
    fake->failWritesAfter = 2;
    EXPECT_EQ(device->SetStorage(0, data, 6, code, 4), -103);
}

TEST_F(RfDeviceTest, UnplugClosesAndPlugReopens)
{
    ASSERT_EQ(device->Initialize(), 1);
    EXPECT_EQ(device->Initialize(), 1) << "a second call starts nothing";
    OpenWithCallbacks();
    fake->Put(PenFrame(0xA1, 5));
    ASSERT_TRUE(WaitFor([] { return seen.Records() == 1; }));
    fake->Plug(false);
    ASSERT_TRUE(WaitFor([] { return seen.Events() == 1; }));
    EXPECT_EQ(seen.Copy(seen.events)[0].kind, 0);
    // Checked straight after the event without waiting, so the device has to close the receiver
    // before it reports the unplug.
    EXPECT_FALSE(fake->IsOpen());
    int mode;
    EXPECT_EQ(device->ConnectionMode(&mode), -3);
    fake->Plug(true);
    ASSERT_TRUE(WaitFor([] { return seen.Events() == 2; }));
    EXPECT_EQ(seen.Copy(seen.events)[1].kind, 1);
    // The same order holds on the way back: reopened first, reported second. The test never calls
    // Open again itself.
    EXPECT_TRUE(fake->IsOpen());
    EXPECT_EQ(fake->Opens(), 2);
    // The tip was down at the unplug. Status 1 here, not 2, shows that the decoder state did not
    // survive.
    fake->Put(PenFrame(0xA1, 6));
    ASSERT_TRUE(WaitFor([] { return seen.Records() == 2; }));
    EXPECT_EQ(seen.Copy(seen.records)[1].status, 1) << "the reopened receiver starts with the tip up";
}

TEST_F(RfDeviceTest, CleanJoinsEverythingAndForgetsTheCallbacks)
{
    ASSERT_EQ(device->Initialize(), 1);
    OpenWithCallbacks();
    ASSERT_EQ(device->Clean(), 0);
    EXPECT_FALSE(fake->IsOpen());
    // Unplugging and plugging after Clean must leave no event behind; the event count at the end
    // covers this too.
    fake->Plug(false);
    fake->Plug(true);
    // Open works again after Clean without another Initialize.
    ASSERT_EQ(device->Open(), 0);
    fake->Put(PenFrame(0xA1, 1));
    fake->Put(Frame{0x02, 0xF2, 55, 0, 0, 0, 0, 0});
    // Serves as a barrier: its access answer is queued behind the two frames, so when it returns
    // they have been taken.
    ASSERT_EQ(device->SetStorage(0, "x", 1, code, 4), 1);
    // Nothing registered any more: nothing arrives, and the next close joins.
    ASSERT_EQ(device->Close(), 0);
    // Read only after Close has joined, when no callback can still be running, so the zeros are
    // final.
    EXPECT_EQ(seen.Records(), 0u);
    EXPECT_EQ(seen.Events(), 0u);
}
