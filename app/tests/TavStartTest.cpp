/*
 * Starts tav with a fresh log, waits until it has bound its modules and can handle SIGTERM, then
 * ends it and checks the exit code and the logged order. InOrder does the log checks, both while
 * waiting and at the end, and CatchesTerm reads the signal state from /proc. Without a display or
 * with a module missing the test is skipped.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process/Process.h"
#include "tests/support/Files.h"
#include "tests/support/PadHostGuard.h"
#include "tests/support/Wait.h"

// The program binds all nine modules at start-up and releases them in load
// order when the session ends it with SIGTERM; ExModule logs each step.
namespace {

// The order matters: the load and the release lines are both expected in this sequence.
const std::vector<std::string> kModules = {"libtavDraw.so",   "libtavPen.so",      "libtavRecord.so",
                                           "libtavEdit.so",   "libtavEditCtrl.so", "libtavWeb.so",
                                           "libtavCamera.so", "libtavPPT.so",      "libtavPlayer.so"};

using test_support::ReadFile;

// True when the process has a handler for SIGTERM.
bool CatchesTerm(pid_t pid)
{
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        // The value is a hexadecimal mask in which signal n has bit n - 1, so SIGTERM (15) is bit
        // 14, or 0x4000.
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

using test_support::WaitFor;

// Positions of the lines in the log, in the order given; npos when one is missing
// or out of order.
bool InOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const auto& l : lines) {
        // The separators on both sides keep a name from matching inside a longer message.
        at = log.find(" : " + l + " \r\n", at);
        if (at == std::string::npos)
            return false;
        // Steps past the start of this match, so the next line has to come later in the log.
        ++at;
    }
    return true;
}

} // namespace

TEST(TavStart, BindsAllModulesAndReleasesThemOnSigterm)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "needs an X display (DISPLAY is not set)";
    const std::string program = TAV_PROGRAM_DIR;
    std::string missing;
    for (const auto& m : kModules) {
        if (access((program + "/bin/" + m).c_str(), R_OK) != 0)
            missing += " " + m;
    }
    if (!missing.empty())
        GTEST_SKIP() << "modules not built into " << program << "/bin:" << missing;

    const std::string logPath = program + "/tavMain.log";
    unlink(logPath.c_str());
    // tav starts the tablet service of its folder, which outlives it.
    test_support::PadHostGuard padHost(program);
    plat::ChildProcess child;
    std::string error;
    ASSERT_TRUE(plat::SpawnProcess({program + "/tav"}, false, &child, &error, true)) << error;

    std::vector<std::string> loads, releases;
    for (const auto& m : kModules) {
        loads.push_back("load " + m);
        releases.push_back("release " + m);
    }
    int status = 0;
    pid_t ended = 0;
    const bool started = WaitFor(
        [&] {
            ended = waitpid(child.pid, &status, WNOHANG);
            // Stops early if tav has died. Otherwise both conditions are needed: a SIGTERM sent
            // before the handler is installed would kill the process by default, and the WIFEXITED
            // check would fail.
            return ended == child.pid || (InOrder(ReadFile(logPath), loads) && CatchesTerm(child.pid));
        },
        std::chrono::seconds(30));
    // If the wait above has already reaped the child, its pid is no longer ours to signal.
    if (ended != child.pid) {
        // A program that never finished binding is killed outright, since only an orderly shutdown
        // is under test.
        kill(child.pid, started ? SIGTERM : SIGKILL);
        const bool done =
            WaitFor([&] { return waitpid(child.pid, &status, WNOHANG) == child.pid; }, std::chrono::seconds(30));
        if (!done) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            FAIL() << "tav did not end within 30 s of SIGTERM";
        }
    }
    const std::string log = ReadFile(logPath);
    ASSERT_TRUE(started) << "tav did not bind the nine modules; log:\n" << log;
    ASSERT_TRUE(WIFEXITED(status)) << "tav ended by a signal; log:\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(InOrder(log, loads)) << log;
    EXPECT_TRUE(InOrder(log, releases)) << log;
    EXPECT_EQ(log.find("failed"), std::string::npos) << log;
}
