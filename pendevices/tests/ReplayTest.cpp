/*
 * Runs an RfDevice on a ReplayRfTransport, which plays a text file that the tests go on extending
 * while the device is open. Header lines describe the receiver, hex lines are its reports, and
 * words such as unplug, plug and sleep steer the playback. Records and event kinds come back
 * through callbacks into the global got, so the tests append some lines, wait for the expected
 * counts and then look at the contents.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "ReplayRfTransport.h"
#include "RfDevice.h"
#include "tests/support/Wait.h"

using test_support::WaitFor;

namespace {

// Global because the callbacks are plain functions without a context argument. The accessors lock
// and return copies, so a test never reads a vector while a callback is adding to it.
struct Got {
    std::mutex lock;
    std::vector<pen::PenDataRecord> records;
    std::vector<int> kinds;
    std::size_t Records()
    {
        std::lock_guard<std::mutex> g(lock);
        return records.size();
    }
    std::vector<int> Kinds()
    {
        std::lock_guard<std::mutex> g(lock);
        return kinds;
    }
    pen::PenDataRecord At(std::size_t i)
    {
        std::lock_guard<std::mutex> g(lock);
        return records.at(i);
    }
} got;

void OnData(const pen::PenDataRecord* r)
{
    std::lock_guard<std::mutex> g(got.lock);
    got.records.push_back(*r);
}

void OnEnv(const pen::PenEnvEvent* e)
{
    std::lock_guard<std::mutex> g(got.lock);
    got.kinds.push_back(e->kind);
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // got outlives the single test, so what an earlier one received must be cleared.
        std::lock_guard<std::mutex> g(got.lock);
        got.records.clear();
        got.kinds.clear();
        // The process id keeps test processes that run side by side from sharing a file.
        path = std::filesystem::temp_directory_path() / ("pen-replay-" + std::to_string(getpid()) + ".txt");
    }
    void TearDown() override
    {
        // The device goes first, so that nothing is still reading the file when it is removed.
        device.reset();
        std::filesystem::remove(path);
    }
    void Append(const std::string& text)
    {
        // The stream is closed on return, which puts the text into the file before the caller
        // starts to wait.
        std::ofstream out(path, std::ios::app);
        out << text;
    }
    void Make() { device = std::make_unique<RfDevice>(std::make_unique<ReplayRfTransport>(path.string())); }

    std::filesystem::path path;
    std::unique_ptr<RfDevice> device;
};

} // namespace

TEST_F(ReplayTest, TheHeaderIsTheReceiverAndReportsFollowTheFile)
{
    Append("# a radio pen\n"
           "limits 20000 12000 8191\n"
           "mode Wireless\n"
           "product Replay Pen\n"
           "serial R-1   # its serial\n"
           "02 A0 10 27 E0 2E 00 00\n");
    Make();
    ASSERT_EQ(device->State(), 0);
    ASSERT_EQ(device->RegisterData(&OnData), 0);
    ASSERT_EQ(device->Open(), 0);
    pen::PenDeviceInfo info{};
    ASSERT_EQ(device->DeviceInfo(&info), 0);
    EXPECT_EQ(info.maxX, 20000);
    EXPECT_EQ(info.maxY, 12000);
    EXPECT_EQ(info.maxPressure, 8191);
    EXPECT_STREQ(info.product, "Replay Pen");
    EXPECT_STREQ(info.serial, "R-1");
    int mode = -1;
    ASSERT_EQ(device->ConnectionMode(&mode), 0);
    EXPECT_EQ(mode, 1);

    ASSERT_TRUE(WaitFor([] { return got.Records() == 1; })) << "the report written before the open";
    EXPECT_EQ(got.At(0).x, 10000);

    // Only the first line and the one after the sleep count. Skipped are the line with zz, those
    // with seven and nine bytes and the unknown word; the last line has no newline yet. With the
    // earlier report that makes three.
    Append("02 A1 80 0C 70 17 00 02\n"
           "02 A1 zz 0C 70 17 00 02\n"
           "02 A1 80 0C 70 17 00\n"
           "02 A1 80 0C 70 17 00 02 03\n"
           "hover\n"
           "sleep 30\n"
           "02 A0 80 0C 70 17 00 02\n"
           "02 A0 81");
    ASSERT_TRUE(WaitFor([] { return got.Records() == 3; })) << "bad lines are skipped";
    EXPECT_EQ(got.At(1).status, 1);
    EXPECT_EQ(got.At(1).x, 0x0C80);
    EXPECT_EQ(got.At(1).pressure, 0x0200);
    EXPECT_EQ(got.At(2).status, 3);
    // Completes the pending line to 02 A0 81 0C ..., hence x = 0x0C81, and adds a leave, which
    // gives status 4.
    Append(" 0C 70 17 00 02\n02 C0 00 00 00 00 00 00\n");
    ASSERT_TRUE(WaitFor([] { return got.Records() == 5; })) << "a line counts once its newline is written";
    EXPECT_EQ(got.At(3).x, 0x0C81);
    EXPECT_EQ(got.At(4).status, 4);
}

TEST_F(ReplayTest, UnplugAndPlugLeaveAndReopen)
{
    Append("limits 100 100 100\nmode Wire\n");
    Make();
    // Of the tests here only this one calls Initialize, and only this one expects plug events.
    ASSERT_EQ(device->Initialize(), 1);
    ASSERT_EQ(device->RegisterData(&OnData), 0);
    ASSERT_EQ(device->RegisterEnv(&OnEnv), 0);
    ASSERT_EQ(device->Open(), 0);
    Append("02 A1 01 00 01 00 00 00\n");
    ASSERT_TRUE(WaitFor([] { return got.Records() == 1; }));
    Append("unplug\n02 A1 02 00 01 00 00 00\n");
    ASSERT_TRUE(WaitFor([] { return got.Kinds().size() == 1; }));
    EXPECT_EQ(got.Kinds()[0], 0);
    EXPECT_EQ(device->State(), -1);
    Append("plug\n02 A1 03 00 01 00 00 00\n");
    // The event and the record arrive through different callbacks, so both counts are awaited.
    ASSERT_TRUE(WaitFor([] { return got.Kinds().size() == 2 && got.Records() == 2; }));
    EXPECT_EQ(got.Kinds()[1], 1);
    EXPECT_EQ(got.At(0).x, 1);
    EXPECT_EQ(got.At(1).x, 3) << "the report sent while unplugged is lost";
    // The tip was down before the unplug, yet this is 1 and not 2: reopening starts the status
    // anew.
    EXPECT_EQ(got.At(1).status, 1);
}

TEST_F(ReplayTest, NoLimitsOrNoFileIsNoReceiver)
{
    // The header ends at the first report, so the limits behind it are not taken and the device
    // counts as absent.
    Append("mode Wire\n02 A1 01 00 01 00 00 00\nlimits 1 1 1\n");
    Make();
    EXPECT_EQ(device->State(), -1) << "limits after the first report come too late";
    EXPECT_EQ(device->Open(), -1);
    device.reset();
    std::filesystem::remove(path);
    Make();
    EXPECT_EQ(device->State(), -1) << "a vanished file";
    EXPECT_EQ(device->Open(), -1);
    std::filesystem::remove(path);
    // 70000 is above 65535, and one bad number discards the whole line, which leaves no limits at
    // all.
    Append("limits 70000 1 1\n");
    Make();
    EXPECT_EQ(device->State(), -1) << "limits beyond 16 bits are a bad line";
}
