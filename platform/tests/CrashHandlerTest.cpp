#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "crash/CrashHandler.h"

namespace fs = std::filesystem;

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
    EXPECT_TRUE(std::regex_match(fs::path(report).filename().string(), std::regex(R"(\d{14}\.dmp)")));
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("signal 11"), std::string::npos);
    EXPECT_NE(text.str().find("address 0x0"), std::string::npos);
    EXPECT_EQ(fs::status(report).permissions() & fs::perms::others_read, fs::perms::none);
    EXPECT_TRUE(plat::TakeLastCrashReport(folder).empty());
    fs::remove_all(dir);
}
