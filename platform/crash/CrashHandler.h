#pragma once
#include <string>

#include "PlatformApi.h"

namespace plat {

// Installs handlers for the fatal signals. On a crash the handler, on an
// alternate stack and with async-signal-safe calls only, writes a report
// (signal, faulting address, stack) to folder + "YYYYMMDDhhmmss.dmp" in local
// time (mode 0600), records that path in folder + "crash.last", prints
// fatalText to standard error and ends the process with the signal. Every
// thread has an alternate stack (ThreadAltStack.cpp), so a stack overflow on
// any thread is reported too.
PLAT_API void InstallCrashHandler(const std::string& folder, const std::string& fatalText);

// The report path of a crash of an earlier run, or empty; the record of it is
// removed so that it is told only once.
PLAT_API std::string TakeLastCrashReport(const std::string& folder);

} // namespace plat
