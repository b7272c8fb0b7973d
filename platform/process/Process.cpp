/*
 * Lists, starts and ends Linux processes through /proc, signals and two ways of spawning.
 * SpawnProcess builds the argument and environment arrays and starts the child with posix_spawn,
 * or with ForkExec when it must end with the caller; both give 0 or an errno value, so one error
 * path serves them. A started child belongs to the caller, who reads outputFd and collects the
 * exit code with WaitProcess. EndProcess may reap a child itself, and then WaitProcess finds no
 * status and gives -1.
 */
#include "process/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace plat {
namespace {
std::string ReadLink(const std::string& path)
{
    std::string buf(4096, '\0');
    ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminator; its count sets the length. An error or an empty link has
    // already returned an empty string.
    buf.resize(static_cast<size_t>(n));
    return buf;
}
} // namespace

std::string SelfExePath()
{
    return ReadLink("/proc/self/exe");
}

std::vector<ProcessEntry> ListProcesses()
{
    std::vector<ProcessEntry> list;
    DIR* d = opendir("/proc");
    if (!d)
        return list;
    while (dirent* ent = readdir(d)) {
        char* end = nullptr;
        long pid = std::strtol(ent->d_name, &end, 10);
        // The whole name must be a positive number: "1234" passes, while "self" gives 0 and stops
        // at its first letter.
        if (pid <= 0 || *end)
            continue;
        const std::string base = std::string("/proc/") + ent->d_name;
        struct stat st {};
        // A process can end between readdir and stat; it is then left out.
        if (stat(base.c_str(), &st) != 0)
            continue;
        ProcessEntry e;
        e.pid = static_cast<pid_t>(pid);
        e.uid = st.st_uid;
        e.exePath = ReadLink(base + "/exe");
        if (!e.exePath.empty()) {
            // A replaced executable reads as "path (deleted)".
            const std::string deleted = " (deleted)";
            if (e.exePath.size() > deleted.size() &&
                e.exePath.compare(e.exePath.size() - deleted.size(), deleted.size(), deleted) == 0)
                e.exePath.resize(e.exePath.size() - deleted.size());
            // Without a slash, npos + 1 wraps to 0 and the whole text becomes the name.
            e.name = e.exePath.substr(e.exePath.find_last_of('/') + 1);
        } else {
            std::ifstream comm(base + "/comm");
            std::getline(comm, e.name);
        }
        list.push_back(std::move(e));
    }
    closedir(d);
    return list;
}

bool EndProcess(pid_t pid, int graceMs)
{
    if (kill(pid, SIGTERM) != 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Signal 0 only tests that the pid exists. A zombie still passes the test, so an ended
        // child counts as gone in the round after waitpid has reaped it.
        if (kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        // A child of ours is reaped here; others vanish when their parent reaps them.
        waitpid(pid, nullptr, WNOHANG);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, WNOHANG);
    return true;
}

namespace {

// fork and exec, with the parent-death signal set in between. The child
// makes only async-signal-safe calls; a failed exec reports its errno
// through a pipe that the exec closes.
int ForkExec(char* const* args, char* const* env, int outFd, pid_t* pid)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return errno;
    // Taken before the fork so that the child can tell whether it has been given a new parent: a
    // parent-death signal set after that death would not fire.
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        const int e = errno;
        close(report[0]);
        close(report[1]);
        return e;
    }
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127); // the parent ended before the signal was set
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int out = outFd >= 0 ? outFd : open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(127);
        execve(args[0], args, env);
        const int e = errno;
        ssize_t ignored = write(report[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }
    // The parent's copy of the write end must go first, or the read below would never see the end
    // of the pipe after a successful exec.
    close(report[1]);
    int e = 0;
    ssize_t n;
    while ((n = read(report[0], &e, sizeof e)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    // A full int is the errno of a failed exec; a successful exec closes the pipe and read gives
    // 0. The failed child is reaped here because its pid is not passed out.
    if (n == static_cast<ssize_t>(sizeof e)) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return e;
    }
    *pid = child;
    return 0;
}

} // namespace

bool SpawnProcess(const std::vector<std::string>& argv, bool captureOutput, ChildProcess* out, std::string* error,
                  bool endWithCaller, const std::vector<std::string>& extraEnv)
{
    if (argv.empty())
        return false;
    int pipefd[2] = {-1, -1};
    if (captureOutput && pipe2(pipefd, O_CLOEXEC) != 0) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (captureOutput) {
        // The copies made by dup2 do not carry close-on-exec, so descriptors 1 and 2 stay open in
        // the program while both original pipe ends close.
        posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
        posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    // The arrays hold pointers into argv, environ and extraEnv, not copies, so those strings must
    // stay unchanged until the child has started.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view var(*e);
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) {
            const size_t eq = x.find('=');
            // Compares the name together with its '='. For "PATH=/x", eq is 4 and five characters
            // are compared, so "PATH=/bin" is replaced but "PATHEXT=1" is kept.
            return eq != std::string::npos && var.size() > eq && var.compare(0, eq + 1, x, 0, eq + 1) == 0;
        });
        if (!replaced)
            env.push_back(*e);
    }
    for (const auto& x : extraEnv)
        env.push_back(const_cast<char*>(x.c_str()));
    env.push_back(nullptr);
    pid_t pid = -1;
    int rc = endWithCaller ? ForkExec(args.data(), env.data(), captureOutput ? pipefd[1] : -1, &pid)
                           : posix_spawn(&pid, args[0], &fa, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&fa);
    // With the parent's write end closed, the reader gets end of file once the child and whatever
    // inherited its output have closed theirs.
    if (captureOutput)
        close(pipefd[1]);
    if (rc != 0) {
        if (captureOutput)
            close(pipefd[0]);
        if (error)
            *error = std::strerror(rc);
        return false;
    }
    out->pid = pid;
    out->outputFd = captureOutput ? pipefd[0] : -1;
    return true;
}

int WaitProcess(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child ended by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace plat
