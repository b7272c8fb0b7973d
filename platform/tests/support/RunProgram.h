#pragma once
// Programs the tests start (ffmpeg, ffprobe, nm ...): always with an
// argument vector, never through a shell.
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "process/Process.h"

namespace test_support {

// Runs argv to its end, what it printed (output and errors) in *output;
// its exit code, -1 when it could not start.
inline int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr)
{
    plat::ChildProcess child;
    if (!plat::SpawnProcess(argv, true, &child))
        return -1;
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(child.outputFd, buf, sizeof buf);
        if (n > 0)
            out.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(child.outputFd);
    if (output)
        *output = std::move(out);
    return plat::WaitProcess(child.pid);
}

// What argv printed (output and errors); empty when it could not start.
inline std::string ProgramOutput(const std::vector<std::string>& argv)
{
    std::string out;
    RunProgram(argv, &out);
    return out;
}

} // namespace test_support
