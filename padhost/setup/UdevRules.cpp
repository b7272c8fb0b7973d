/*
 * Installs a udev rule file and a module list under a given root, then has the running system take
 * them up. RunSetup refuses without root, writes both texts through WriteFile, and runs its
 * commands through the caller's Runner only once both files are in place. A failed write ends the
 * run with 1 and a message, while a failed command is printed and the run goes on. No state is
 * kept between calls, so a repeated run replaces the files.
 */
#include "UdevRules.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace padsetup {
namespace {

// Written aside and renamed, so udev never reads half a rule.
bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        *error = path.parent_path().string() + ": " + ec.message();
        return false;
    }
    const std::filesystem::path tmp = path.string() + ".new";
    {
        std::ofstream f(tmp, std::ios::trunc);
        f << text;
        // Closed by hand so that an error in the last flush shows in the stream state tested next;
        // the destructor would swallow it.
        f.close();
        if (!f) {
            *error = tmp.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    std::filesystem::permissions(tmp, std::filesystem::perms(0644), ec);
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        *error = path.string() + ": " + ec.message();
        // The message is built first, because this call overwrites ec.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace

std::string RulesText()
{
    // The ids are in lower case because sysfs prints them so and udev compares them as text. ATTRS
    // also searches parent devices, which the hidraw and input nodes need, since the ids belong to
    // the USB device above them.
    return "# PadHost: the pen tablet 256C:006E and the virtual tablet, for the user at the seat.\n"
           "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"256c\", ATTRS{idProduct}==\"006e\", TAG+=\"uaccess\"\n"
           "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"256c\", ATTR{idProduct}==\"006e\", "
           "TAG+=\"uaccess\"\n"
           "KERNEL==\"uinput\", SUBSYSTEM==\"misc\", OPTIONS+=\"static_node=uinput\", TAG+=\"uaccess\"\n"
           "# The tablet's own input nodes would be a second pointer beside PadHost's.\n"
           "SUBSYSTEM==\"input\", ATTRS{idVendor}==\"256c\", ATTRS{idProduct}==\"006e\", "
           "ENV{LIBINPUT_IGNORE_DEVICE}=\"1\"\n";
}

std::string ModulesText()
{
    return "uinput\n";
}

int RunSetup(const std::string& root, bool asRoot, const Runner& run, std::ostream& out)
{
    if (!asRoot) {
        out << "PadSetup changes the system's device rules and must run as root (sudo PadSetup); nothing was "
               "changed.\n";
        return 1;
    }
    // The file constants have no leading slash; an absolute right-hand side of / would replace
    // base.
    const std::filesystem::path base(root.empty() ? "/" : root);
    std::string error;
    if (!WriteFile(base / kRulesFile, RulesText(), &error) || !WriteFile(base / kModulesFile, ModulesText(), &error)) {
        out << "Tablet rules could not be written: " << error << "\n";
        return 1;
    }
    // Reload comes before trigger, so that the replayed events meet the new rules.
    const std::vector<std::vector<std::string>> commands = {
        {"modprobe", "uinput"}, {"udevadm", "control", "--reload"}, {"udevadm", "trigger"}};
    for (const auto& argv : commands) {
        const int code = run(argv);
        if (code != 0) {
            std::string line;
            for (const auto& a : argv)
                line += (line.empty() ? "" : " ") + a;
            out << line << " failed (" << code << ")\n";
        }
    }
    out << "Tablet rules installed: " << (base / kRulesFile).string() << "\n";
    return 0;
}

} // namespace padsetup
