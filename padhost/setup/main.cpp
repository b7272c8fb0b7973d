// PadSetup: prepares the system for PadHost (run with sudo).
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "UdevRules.h"
#include "process/Process.h"

int main()
{
    const auto run = [](const std::vector<std::string>& argv) {
        plat::ChildProcess child;
        // A program that could not be started gives the -1 that Runner promises, and RunSetup
        // prints it like any other failure.
        if (!plat::SpawnProcess(argv, false, &child))
            return -1;
        return plat::WaitProcess(child.pid);
    };
    const int code = padsetup::RunSetup("/", geteuid() == 0, run, std::cout);
    // Flushed before the pause, so the result shows at once.
    std::cout.flush();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return code;
}
