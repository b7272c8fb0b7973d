/*
 * Crashes child processes on purpose and checks from the parent what the crash handler left
 * behind. The fault ends the process it happens in, so each case forks: the child installs the
 * handler on a temporary folder and crashes, while the parent waits, checks the signal that ended
 * the child and then asks TakeLastCrashReport for the file. The folder's name carries the parent's
 * process id, which keeps test processes running side by side apart.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "crash/CrashHandler.h"

namespace fs = std::filesystem;

namespace {

// Volatile, so the compiler cannot work out where the recursion ends. At 1 KB or more a level, 1
// << 30 levels would need over 1 TB, so the stack runs out long before.
volatile int gDepthLimit = 1 << 30;

__attribute__((noinline)) int Deep(int n)
{
    volatile char pad[1024];
    pad[0] = static_cast<char>(n);
    if (n >= gDepthLimit)
        return pad[0];
    // Adding pad[0] after the call keeps this from becoming a tail call, which would reuse one
    // frame and never overflow.
    return Deep(n + 1) + pad[0];
}

// Runs crash() in a child process with the handler installed; the report's
// text, empty when none was written.
std::string ReportOfChildCrash(const std::function<void()>& crash, int expectedSignal)
{
    const fs::path dir = fs::temp_directory_path() / ("crash_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string folder = dir.string() + "/";
    const pid_t pid = fork();
    if (pid == 0) {
        plat::InstallCrashHandler(folder, "*** fatal ***");
        crash();
        // Reached only if crash() returns. The child then ends without a signal, which fails the
        // parent's check, and _exit keeps it from running the test program's exit handlers.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An ASSERT would not compile in a function that returns a value; the report is still read
    // after a mismatch.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == expectedSignal) << "status " << status;
    const std::string report = plat::TakeLastCrashReport(folder);
    std::string text;
    if (!report.empty()) {
        std::ifstream in(report);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    fs::remove_all(dir);
    return text;
}

} // namespace

// Sanitizer runtimes take these signals themselves.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(CrashHandler, AFaultOnAnyThreadLeavesAReport)
{
    // After a stack overflow a handler can run only on an alternate signal stack. That is set for
    // each thread separately, so a worker and the main thread are both tried.
    const struct {
        const char* name;
        std::function<void()> crash;
    } cases[] = {
        {"worker: null pointer",
         [] {
             std::thread([] {
                 volatile int* p = nullptr;
                 *p = 1;
             }).join();
         }},
        {"worker: stack overflow", [] { std::thread([] { Deep(0); }).join(); }},
        {"main thread: stack overflow", [] { Deep(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = ReportOfChildCrash(c.crash, SIGSEGV);
        EXPECT_NE(text.find("signal 11"), std::string::npos) << text;
        EXPECT_NE(text.find("stack:"), std::string::npos) << text;
    }
}
#endif

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(CrashHandler, ACrashLeavesAReportNamedByTimeAndToldOnce)
{
    const fs::path dir = fs::temp_directory_path() / ("crash_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string folder = dir.string() + "/";

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        plat::InstallCrashHandler(folder, "*** fatal ***");
        volatile int* p = nullptr;
        *p = 1;
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const std::string report = plat::TakeLastCrashReport(folder);
    ASSERT_FALSE(report.empty());
    // Only the form is checked, fourteen digits and the ending; 12345678901234.dmp would pass as
    // well.
    EXPECT_TRUE(std::regex_match(fs::path(report).filename().string(), std::regex(R"(\d{14}\.dmp)")));
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("signal 11"), std::string::npos);
    EXPECT_NE(text.str().find("address 0x0"), std::string::npos);
    // Mode 0640 would pass and 0644 would not.
    EXPECT_EQ(fs::status(report).permissions() & fs::perms::others_read, fs::perms::none);
    // The report was read from its path after the first call, so it is the telling that happens
    // once, not the file that vanishes.
    EXPECT_TRUE(plat::TakeLastCrashReport(folder).empty());
    fs::remove_all(dir);
}
#endif
