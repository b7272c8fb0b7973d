// PadSetup under a temporary root: the rule and module files, the commands
// by argument vector, failures printed, and nothing written when not root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "UdevRules.h"

namespace fs = std::filesystem;
using namespace padsetup;

namespace {

// The folder name holds only the process number, so two of these must not exist at once in one
// process: the second would wipe the folder of the first. Each test removes its folder at the end,
// which lets the next one use the same name.
struct TempRoot {
    fs::path dir = fs::temp_directory_path() / ("padsetup-root-" + std::to_string(::getpid()));
    TempRoot()
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempRoot() { fs::remove_all(dir); }
    // A missing file reads as empty text, so the checks on its content fail instead of throwing.
    std::string Read(const char* rel) const
    {
        std::ifstream in(dir / rel);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace

TEST(PadSetup, WritesRulesAndRunsTheCommands)
{
    TempRoot root;
    std::vector<std::vector<std::string>> ran;
    std::ostringstream out;
    // The lambda stands in for running commands: it records each argument vector and returns the
    // exit code, so nothing on the real system changes.
    const int code = RunSetup(
        root.dir.string(), true,
        [&](const auto& argv) {
            ran.push_back(argv);
            // A failing modprobe is only printed. Setup still runs the commands after it and
            // returns 0.
            return argv[0] == "modprobe" ? 1 : 0;
        },
        out);
    EXPECT_EQ(code, 0);
    const std::string rules = root.Read(kRulesFile);
    EXPECT_NE(
        rules.find("SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"256c\", ATTRS{idProduct}==\"006e\", TAG+=\"uaccess\""),
        std::string::npos);
    EXPECT_NE(rules.find("static_node=uinput"), std::string::npos);
    EXPECT_NE(rules.find("ENV{LIBINPUT_IGNORE_DEVICE}=\"1\""), std::string::npos);
    EXPECT_EQ(root.Read(kModulesFile), "uinput\n");
    // The order matters: udev must reload its rules before the trigger, or present devices would
    // be handled by the old ones.
    EXPECT_EQ(ran, (std::vector<std::vector<std::string>>{
                       {"modprobe", "uinput"}, {"udevadm", "control", "--reload"}, {"udevadm", "trigger"}}));
    EXPECT_NE(out.str().find("modprobe uinput failed (1)"), std::string::npos);
    EXPECT_NE(out.str().find("Tablet rules installed"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(root.dir / "etc/udev/rules.d"), fs::directory_iterator{}), 1)
        << "nothing else under the root";
}

TEST(PadSetup, NotRootWritesNothing)
{
    TempRoot root;
    std::ostringstream out;
    bool ran = false;
    // Being root is an argument, so this gives the same result whichever user runs the tests.
    EXPECT_EQ(RunSetup(
                  root.dir.string(), false,
                  [&](const auto&) {
                      ran = true;
                      return 0;
                  },
                  out),
              1);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(fs::is_empty(root.dir));
    EXPECT_NE(out.str().find("root"), std::string::npos);
}

TEST(PadSetup, UnwritableRootFails)
{
    TempRoot root;
    // A plain file named etc stops the folders below it from being created. Permission bits would
    // not do, since they do not hold back root.
    std::ofstream(root.dir / "etc") << "a file, not a folder";
    std::ostringstream out;
    bool ran = false;
    EXPECT_EQ(RunSetup(
                  root.dir.string(), true,
                  [&](const auto&) {
                      ran = true;
                      return 0;
                  },
                  out),
              1);
    // Files are written before commands are run, so a failed write must leave the command runner
    // uncalled.
    EXPECT_FALSE(ran);
    EXPECT_NE(out.str().find("could not be written"), std::string::npos);
}
