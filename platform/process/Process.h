#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "PlatformApi.h"

namespace plat {

struct ProcessEntry {
    pid_t pid = 0;
    uid_t uid = 0;
    std::string exePath; // target of /proc/PID/exe; empty when not readable
    std::string name;    // file name of the executable (or the kernel's comm)
};

// The processes from /proc; an empty list when /proc cannot be read.
PLAT_API std::vector<ProcessEntry> ListProcesses();
PLAT_API std::string SelfExePath();
// Asks a process to end (SIGTERM) and waits up to graceMs for it, then kills it.
// False when the process could not be signalled.
PLAT_API bool EndProcess(pid_t pid, int graceMs);

// Runs a program with an argument vector (never through a shell), standard
// input from /dev/null; standard output and error go to one pipe that the
// caller reads, or to /dev/null when captureOutput is false.
// With endWithCaller the child is killed when the calling thread ends (the
// kernel ties the parent-death signal to the thread that started it), so a
// tool never outlives a program that died: start it from the thread that
// waits for it.
struct PLAT_API ChildProcess {
    pid_t pid = -1;
    int outputFd = -1; // read end of the output pipe, or -1
};
// extraEnv ("NAME=VALUE") is added to this process's environment for the
// child, in place of any variable of the same name.
PLAT_API bool SpawnProcess(const std::vector<std::string>& argv, bool captureOutput, ChildProcess* out,
                           std::string* error = nullptr, bool endWithCaller = false,
                           const std::vector<std::string>& extraEnv = {});
// Waits for the child; its exit code, 128 + signal number, or -1.
PLAT_API int WaitProcess(pid_t pid);

} // namespace plat
