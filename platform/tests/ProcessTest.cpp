/*
 * Exercises process listing, spawning, waiting and ending with real system programs such as
 * printf, sh and sleep. Where output is captured, the order is to read outputFd to its end, close
 * it and then call WaitProcess for the exit code. Waiting first could hang on a child that is
 * itself waiting for someone to read its output.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "process/Process.h"

TEST(Process, ListHoldsThisProcessWithItsExecutable)
{
    const auto list = plat::ListProcesses();
    bool found = false;
    for (const auto& p : list) {
        if (p.pid == getpid()) {
            found = true;
            EXPECT_EQ(p.exePath, plat::SelfExePath());
            // Tied to the name of the test executable: renaming that target makes this check fail.
            EXPECT_EQ(p.name, "platform_tests");
            EXPECT_EQ(p.uid, getuid());
        }
    }
    EXPECT_TRUE(found);
}

TEST(Process, SpawnPassesArgumentsUntouchedAndCapturesOutput)
{
    // Characters a shell would act on reach the child as they are.
    const std::string tricky = "-a $(echo hi); \"q\" 'x' `y` *";
    plat::ChildProcess child;
    // printf repeats its format for each argument left, so the two arguments come out as two
    // pieces, each closed by a bar. An argument split in two would show as an extra bar.
    ASSERT_TRUE(plat::SpawnProcess({"/usr/bin/printf", "%s|", tricky, "名字"}, true, &child));
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(child.outputFd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(child.outputFd);
    EXPECT_EQ(plat::WaitProcess(child.pid), 0);
    EXPECT_EQ(out, tricky + "|名字|");
}

TEST(Process, SpawnReportsMissingProgramAndExitCodes)
{
    plat::ChildProcess child;
    std::string error;
    // Both ways of reporting a missing program are accepted: the spawn fails with a reason, or the
    // child starts and exits with 127, the shell's code for a command not found.
    if (plat::SpawnProcess({"/nonexistent/tool"}, false, &child, &error))
        EXPECT_EQ(plat::WaitProcess(child.pid), 127);
    else
        EXPECT_FALSE(error.empty());
    ASSERT_TRUE(plat::SpawnProcess({"/bin/sh", "-c", "exit 3"}, false, &child));
    EXPECT_EQ(plat::WaitProcess(child.pid), 3);
}

TEST(Process, ExtraEnvironmentReachesTheChildInPlaceOfTheSameName)
{
    // A is replaced, B is inherited unchanged and C is new. The value of C holds an equals sign
    // itself, so only the first one may end the name.
    setenv("TAV_PROCESS_TEST_A", "old", 1);
    setenv("TAV_PROCESS_TEST_B", "kept", 1);
    for (const bool endWithCaller : {false, true}) {
        plat::ChildProcess child;
        ASSERT_TRUE(plat::SpawnProcess(
            {"/bin/sh", "-c",
             "printf '%s|%s|%s' \"$TAV_PROCESS_TEST_A\" \"$TAV_PROCESS_TEST_B\" \"$TAV_PROCESS_TEST_C\""},
            true, &child, nullptr, endWithCaller, {"TAV_PROCESS_TEST_A=new", "TAV_PROCESS_TEST_C=a=b"}));
        std::string out;
        char buf[64];
        ssize_t n;
        while ((n = read(child.outputFd, buf, sizeof buf)) > 0)
            out.append(buf, static_cast<size_t>(n));
        close(child.outputFd);
        EXPECT_EQ(plat::WaitProcess(child.pid), 0);
        EXPECT_EQ(out, "new|kept|a=b") << endWithCaller;
    }
    unsetenv("TAV_PROCESS_TEST_A");
    unsetenv("TAV_PROCESS_TEST_B");
}

TEST(Process, EndProcessStopsAChild)
{
    plat::ChildProcess child;
    ASSERT_TRUE(plat::SpawnProcess({"/bin/sleep", "30"}, false, &child));
    EXPECT_TRUE(plat::EndProcess(child.pid, 2000));
    // Signal 0 delivers nothing and only asks whether the process exists. A zombie would still
    // count as existing, so -1 also shows that the child was reaped.
    EXPECT_EQ(kill(child.pid, 0), -1);
}

TEST(Process, AChildStartedToEndWithItsCallerDoesSo)
{
    // The kernel kills the child when the thread that started it ends, as
    // it would when the whole program died.
    plat::ChildProcess child;
    bool started = false;
    // The child is told to sleep for 30 s, so an early end can only come from outside it.
    std::thread caller([&] { started = plat::SpawnProcess({"/bin/sleep", "30"}, false, &child, nullptr, true); });
    caller.join();
    ASSERT_TRUE(started);
    // Death by a signal is reported as 128 plus its number: SIGKILL is 9, which gives 137.
    EXPECT_EQ(plat::WaitProcess(child.pid), 128 + SIGKILL);

    // Otherwise it behaves as any child: output, exit code, a missing program.
    ASSERT_TRUE(plat::SpawnProcess({"/bin/sh", "-c", "echo out; echo err >&2; exit 4"}, true, &child, nullptr, true));
    std::string output;
    char buf[64];
    ssize_t n;
    while ((n = read(child.outputFd, buf, sizeof buf)) > 0)
        output.append(buf, static_cast<size_t>(n));
    close(child.outputFd);
    // Standard error arrives through the same descriptor as standard output, in the order written.
    EXPECT_EQ(output, "out\nerr\n");
    EXPECT_EQ(plat::WaitProcess(child.pid), 4);
    std::string error;
    // Started this way, a missing program must fail the spawn itself; exit code 127 is not
    // accepted here.
    EXPECT_FALSE(plat::SpawnProcess({"/nonexistent/tool"}, true, &child, &error, true));
    EXPECT_FALSE(error.empty());
}
