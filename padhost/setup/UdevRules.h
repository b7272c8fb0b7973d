#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// PadSetup's work: the system's own handling of the tablet must not compete
// with PadHost. The tablet's kernel input nodes would move the pointer as a
// second pointer, and its device nodes and /dev/uinput are root-only; one
// udev rule gives them to the user at the seat and marks the input nodes
// ignored, and the uinput module is loaded now and at every boot.
namespace padsetup {

constexpr const char* kRulesFile = "etc/udev/rules.d/60-padhost.rules";
constexpr const char* kModulesFile = "etc/modules-load.d/padhost.conf";

std::string RulesText();
std::string ModulesText();

// Runs a program by argument vector; its exit code (-1 when it did not run).
using Runner = std::function<int(const std::vector<std::string>&)>;

// Writes both files under root ("/" on a real system) when running as root,
// then loads the module and reloads and triggers udev (failures are printed,
// not fatal). Prints one result line; the exit code: 0 written, 1 not.
int RunSetup(const std::string& root, bool asRoot, const Runner& run, std::ostream& out);

} // namespace padsetup
