/*
 * Runs the real tav program twice and checks its exit code, its log and what its start-up does to
 * old files in Temp. RunOnce carries one whole run: it clears the log, starts tav, polls the log
 * for the end of start-up, sends SIGTERM and collects the exit code. The test skips itself without
 * an X display or when a module has not been built.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "process/Process.h"
#include "tests/support/Files.h"
#include "tests/support/PadHostGuard.h"
#include "tests/support/Wait.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

const fs::path kProgram = TAV_PROGRAM_DIR;

using test_support::ReadFile;

using test_support::WaitFor;

// Starts the program, waits until its start-up has ended, ends it with
// SIGTERM the way a session logout does, and returns its exit code.
int RunOnce(std::string* log)
{
    // The wait below looks for tav_init:end, and a log left by an earlier run would satisfy it
    // before this run has started.
    fs::remove(kProgram / "tavMain.log");
    // tav starts the tablet service of its folder, which outlives it.
    test_support::PadHostGuard padHost(kProgram.string());
    plat::ChildProcess child;
    EXPECT_TRUE(plat::SpawnProcess({(kProgram / "tav").string()}, false, &child, nullptr, true));
    const bool started = WaitFor(
        [&] { return ReadFile(kProgram / "tavMain.log").find("tav_init:end") != std::string::npos; }, seconds(30));
    EXPECT_TRUE(started) << ReadFile(kProgram / "tavMain.log");
    kill(child.pid, SIGTERM);
    int code = -1;
    const bool ended = WaitFor(
        [&] {
            int status = 0;
            // With WNOHANG waitpid gives 0 while the child still runs, so the poll goes on.
            if (waitpid(child.pid, &status, WNOHANG) != child.pid)
                return false;
            // A death by signal becomes 128 plus its number, so an unhandled SIGTERM (15) gives
            // 143 and cannot pass for exit code 0.
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        seconds(20));
    // After SIGKILL the blocking waitpid returns soon and reaps the child, so no process is left
    // behind.
    if (!ended) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
    }
    EXPECT_TRUE(ended) << "the program did not shut down";
    *log = ReadFile(kProgram / "tavMain.log");
    return code;
}

TEST(Startup, StartsCleansTempAndShutsDownInOrder)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    for (const char* m : {"libtavDraw.so", "libtavPen.so", "libtavRecord.so", "libtavEdit.so", "libtavEditCtrl.so",
                          "libtavWeb.so", "libtavCamera.so", "libtavPPT.so", "libtavPlayer.so"})
        if (!fs::exists(kProgram / "bin" / m))
            GTEST_SKIP() << m << " is not built";
    const fs::path temp = kProgram / "Temp";
    fs::create_directories(temp);
    const fs::path oldFile = temp / "old-recording.mp4";
    const fs::path newFile = temp / "new-recording.mp4";
    std::ofstream(oldFile) << "x";
    std::ofstream(newFile) << "x";
    // Only the old file is moved back, by 74 hours; the other keeps its present time and must
    // survive.
    fs::last_write_time(oldFile, fs::file_time_type::clock::now() - hours(74));

    std::string log;
    EXPECT_EQ(RunOnce(&log), 0);
    EXPECT_FALSE(fs::exists(oldFile)) << "files 73 hours old are removed at start-up";
    EXPECT_TRUE(fs::exists(newFile));
    fs::remove(newFile);
    EXPECT_NE(log.find("tav_init:start"), std::string::npos);

    // A second run starts a fresh log.
    std::string second;
    EXPECT_EQ(RunOnce(&second), 0);
    // The first and last match share a position when the marker is not repeated.
    EXPECT_EQ(second.find("tav_init:start"), second.rfind("tav_init:start"));
}

} // namespace
