#pragma once
// Tests that start tav from a program folder holding the tablet service also
// start that PadHost, which outlives tav and keeps its window on the test
// display. The guard ends, by process id, each PadHost of that folder that
// started while it stood.
#include <filesystem>
#include <set>
#include <string>

#include "process/Process.h"

namespace test_support {

class PadHostGuard {
public:
    explicit PadHostGuard(const std::string& programDir)
    {
        std::error_code ec;
        exe_ = std::filesystem::weakly_canonical(std::filesystem::path(programDir) / "PadHost", ec).string();
        for (const auto& p : plat::ListProcesses())
            if (p.exePath == exe_)
                before_.insert(p.pid);
    }
    ~PadHostGuard() { EndStarted(); }
    PadHostGuard(const PadHostGuard&) = delete;
    PadHostGuard& operator=(const PadHostGuard&) = delete;

    // Ends them now; the number ended.
    int EndStarted()
    {
        int ended = 0;
        for (const auto& p : plat::ListProcesses()) {
            if (p.exePath == exe_ && !before_.count(p.pid)) {
                plat::EndProcess(p.pid, 3000);
                ++ended;
            }
        }
        return ended;
    }

private:
    std::string exe_;
    std::set<pid_t> before_;
};

} // namespace test_support
