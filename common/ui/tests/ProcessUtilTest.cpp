/*
 * Covers the removal of old temporary files, the search for other running copies of a program, and
 * number and text conversions. The clean-up gets its clock as an argument, so file ages are exact
 * to the second. The process tests start a real child, either this test program again or the sleep
 * tool, and then check whether it survived. Each child has to be waited for by the test that
 * started it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "PathUtil.h"
#include "ProcessUtil.h"
#include "process/Process.h"

namespace fs = std::filesystem;

namespace {

// The stream closes before the time is set, since a later write would renew it.
// AT_SYMLINK_NOFOLLOW would stamp a link itself, not its target.
void Touch(const fs::path& p, std::time_t mtime)
{
    std::ofstream(p) << "x";
    struct timespec ts[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, p.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

TEST(ClearTempFiles, DeletesFilesOfSeventyThreeHoursAndOlderOnly)
{
    // The process id in the names keeps runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("tempclean_" + std::to_string(getpid()));
    fs::create_directories(dir / "sub");
    const std::time_t now = 1'800'000'000;
    // 73 hours are 73 * 3600 = 262800 seconds: a file of exactly that age goes, one a second
    // younger stays.
    Touch(dir / "old.mp4", now - 262800);
    Touch(dir / "young.mp4", now - 262799);
    Touch(dir / "future.jpg", now + 1000);
    // Old enough to go, but subfolders are not entered.
    Touch(dir / "sub" / "deep.mp4", now - 999999);
    const fs::path outside = fs::temp_directory_path() / ("keep_" + std::to_string(getpid()));
    Touch(outside, now - 999999);
    fs::create_symlink(outside, dir / "link");
    struct timespec ts[2] = {{now - 999999, 0}, {now - 999999, 0}};
    // The link needs an old time of its own. Touch cannot be used for it, because its write would
    // go through the link into the outside file.
    utimensat(AT_FDCWD, (dir / "link").c_str(), ts, AT_SYMLINK_NOFOLLOW);

    ClearTempFilesIn(dir.string() + "/", now);

    EXPECT_FALSE(fs::exists(dir / "old.mp4"));
    EXPECT_TRUE(fs::exists(dir / "young.mp4"));
    EXPECT_TRUE(fs::exists(dir / "future.jpg"));
    EXPECT_TRUE(fs::exists(dir / "sub" / "deep.mp4"));
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
    EXPECT_TRUE(fs::exists(outside)) << "the link goes, what it points to stays";
    fs::remove_all(dir);
    fs::remove(outside);
}

// Runs as a second copy of this test program, for the single-instance tests.
TEST(ProcessPeer, DISABLED_SleepForPeer)
{
    std::this_thread::sleep_for(std::chrono::seconds(30));
}

// A second copy of this program for the length of a test. It runs only the sleeping test, which
// the prefix DISABLED_ keeps out of normal runs and which ends by itself after 30 seconds.
struct Peer {
    Peer()
    {
        const std::string self = plat::SelfExePath();
        plat::SpawnProcess({self, "--gtest_also_run_disabled_tests", "--gtest_filter=ProcessPeer.*"}, false, &child);
        // Gives the child time to be up under its own name before a test looks for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~Peer()
    {
        if (Alive())
            plat::EndProcess(child.pid, 1000);
        // An ended child stays in the process table until it is waited for, so this runs whether
        // or not it had to be ended.
        plat::WaitProcess(child.pid);
    }
    // The first three words of the stat entry are the process id, the name and the state; this
    // split needs a name without blanks. State Z is a child that has ended but is not yet waited
    // for. If the entry is gone, reading fails and the result is false.
    bool Alive() const
    {
        char path[64];
        snprintf(path, sizeof path, "/proc/%d/stat", child.pid);
        std::ifstream in(path);
        std::string pid, comm, state;
        in >> pid >> comm >> state;
        return in && state != "Z";
    }
    plat::ChildProcess child;
};

TEST(CheckProcessRunning, FindsAnotherCopyByNameInAnyCase)
{
    Peer peer;
    EXPECT_TRUE(CheckProcessRunning(QStringLiteral("UI_TESTS"), false));
    EXPECT_FALSE(CheckProcessRunning(QStringLiteral("no_such_program"), false));
}

TEST(CheckProcessRunning, NeverMatchesItself)
{
    // No second copy runs here, but this process itself bears the name.
    EXPECT_FALSE(CheckProcessRunning(QStringLiteral("ui_tests"), false));
}

TEST(CheckProcessRunning, CancelStopsAndKeepsTheOtherCopy)
{
    Peer peer;
    int asked = 0;
    // The callback stands for the user's answer. After false the other copy runs on, so the result
    // is still true; after true it is ended and the result is false.
    EXPECT_TRUE(CheckProcessRunning(QStringLiteral("ui_tests"), true, [&] {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(peer.Alive());
}

TEST(CheckProcessRunning, OkEndsTheOtherCopy)
{
    Peer peer;
    EXPECT_FALSE(CheckProcessRunning(QStringLiteral("ui_tests"), true, [] { return true; }));
    EXPECT_FALSE(peer.Alive());
}

TEST(CheckProcessRunning, AnotherProgramOfTheSameNameIsNeverEnded)
{
    // A copy of the sleep tool under another file: same name as asked, other executable.
    plat::ChildProcess child;
    ASSERT_TRUE(plat::SpawnProcess({"/bin/sleep", "30"}, false, &child));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int asked = 0;
    EXPECT_FALSE(CheckProcessRunning(QStringLiteral("sleep"), true, [&] {
        ++asked;
        return true;
    }));
    // Never asked: the executable is compared before the question is put.
    EXPECT_EQ(asked, 0);
    // Signal 0 delivers nothing and only tells whether the process id exists, so it must be asked
    // before EndProcess.
    EXPECT_EQ(kill(child.pid, 0), 0);
    plat::EndProcess(child.pid, 1000);
    plat::WaitProcess(child.pid);
}

TEST(Conversions, StringsAndIntegers)
{
    struct Case {
        const char* text;
        // Empty text gives -1, text without a leading number 0. Leading blanks are skipped and
        // reading stops at the first character that is not a digit.
        int value;
    } cases[] = {{"", -1}, {"abc", 0}, {"12abc", 12}, {"-5", -5}, {"  8", 8}};
    for (const auto& c : cases)
        EXPECT_EQ(CStringToInt(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(IntToCString(-17), QStringLiteral("-17"));
    EXPECT_EQ(CStringToAnsi(QStringLiteral("录制")), "录制");
}

} // namespace
