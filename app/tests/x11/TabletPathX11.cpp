// The teacher plugs in the tablet: tav starts the tablet service of its
// folder, whose window appears (no tray on the test display); the stand-in
// tablet's pen moves the pointer to the mapped point and presses the left
// button, and express key 1 reaches the toolbar through its socket and opens
// the whiteboard (key map 6).
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "ProgramOnDisplay.h"
#include "ini/Profile.h"
#include "tests/support/FakeInput.h"
#include "tests/support/PadHostGuard.h"
#include "tests/support/Wait.h"

namespace fs = std::filesystem;

namespace {

const std::string kDir = TAV_PAD_E2E_DIR;
constexpr int kW = 1920, kH = 1080;

using test_support::WaitFor;

bool WindowNamed(Display* d, const char* name)
{
    for (const auto& t : program_x11::ViewableTopLevels(d)) {
        char* n = nullptr;
        if (XFetchName(d, t.id, &n) && n) {
            const bool same = std::string(n) == name;
            XFree(n);
            if (same)
                return true;
        }
    }
    return false;
}

// A PadHost of this user from another folder: tav then starts none.
bool OtherPadHost(const std::string& dir)
{
    const std::string own = fs::weakly_canonical(fs::path(dir) / "PadHost").string();
    for (const auto& p : plat::ListProcesses())
        if (p.name == "PadHost" && p.uid == getuid() && p.exePath != own)
            return true;
    return false;
}

struct Pointer {
    int x = -1, y = -1;
    unsigned mask = 0;
};
Pointer QueryPointer(Display* d)
{
    Window r, c;
    int rx, ry, wx, wy;
    unsigned mask;
    Pointer p;
    if (XQueryPointer(d, DefaultRootWindow(d), &r, &c, &rx, &ry, &wx, &wy, &mask))
        p = {rx, ry, mask};
    return p;
}

class TabletPath : public program_x11::ProgramOnDisplay {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramOnDisplay::SetUp());
        ASSERT_TRUE(fs::exists(kDir + "/tav") && fs::exists(kDir + "/PadHost"));
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
        fifo = runtime.path().toStdString() + "/tablet";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        setenv("TAV_PAD_STANDIN", fifo.c_str(), 1);
        fs::remove(kDir + "/set.ini");
        fs::remove(kDir + "/padsetup.ini");
        shots = fs::path(kDir).parent_path() / "x11";
        fs::create_directories(shots);
    }
    void TearDown() override
    {
        if (fd >= 0)
            close(fd);
        EndProgram();
        padHost.EndStarted();
        unsetenv("TAV_PAD_STANDIN");
        fs::remove(kDir + "/set.ini");
        ProgramOnDisplay::TearDown();
    }
    bool Write(const std::vector<unsigned char>& bytes)
    {
        return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    int fd = -1;
    QTemporaryDir runtime;
    std::string fifo;
    fs::path shots;
    test_support::PadHostGuard padHost{kDir};
};

} // namespace

TEST_F(TabletPath, TavStartsPadHostWhosePenAndExpressKeyReachTheDesktopAndToolbar)
{
    plat::WriteProfileString(kDir + "/set.ini", "tav", "KeyMap", "6");
    ASSERT_NO_FATAL_FAILURE(program_x11::StartProgram(d, kDir, kW, kH, child));

    // PadHost opens the stand-in for reading: then a writer can open it.
    ASSERT_TRUE(WaitFor(
        [&] {
            fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return fd >= 0;
        },
        30000))
        << "PadHost did not open the stand-in tablet"
        << (OtherPadHost(kDir) ? " (tav saw another PadHost of this user running and started none)" : "");
    fcntl(fd, F_SETFL, 0);
    std::vector<unsigned char> head(32, 0);
    head[0] = 32;
    head[1] = 3;
    head[2] = 0x88; // maxX 5000
    head[3] = 0x13;
    head[4] = 0x80; // maxY 3200
    head[5] = 0x0C;
    ASSERT_TRUE(Write(head));
    ASSERT_TRUE(WaitFor([&] { return WindowNamed(d, "PadHost"); }, 30000)) << "no PadHost window";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    program_x11::Shot((shots / "pad_1_dialog.png").string());
    // Its fifth hot key marks the caption.
    fake_input::PressKey(d, XK_k, {XK_Control_L, XK_Alt_L, XK_Shift_L});
    EXPECT_TRUE(WaitFor([&] { return WindowNamed(d, "PadHostTOVAK"); }, 10000));

    // The pen at the tablet's centre, touching: the pointer at the screen's centre, button 1 down.
    ASSERT_TRUE(Write({7, 0, 0xC4, 0x09, 0x40, 0x06, 0x00, 0x04}));
    ASSERT_TRUE(WaitFor([&] {
        const Pointer p = QueryPointer(d);
        return p.x == 960 && p.y == 540 && (p.mask & Button1Mask);
    })) << "pointer "
        << QueryPointer(d).x << "," << QueryPointer(d).y;
    // A quarter across, lifted: moved there, button 1 up.
    ASSERT_TRUE(Write({7, 0, 0xE2, 0x04, 0x20, 0x03, 0x00, 0x00}));
    ASSERT_TRUE(WaitFor([&] {
        const Pointer p = QueryPointer(d);
        return p.x == 480 && p.y == 270 && !(p.mask & Button1Mask);
    }));

    // Express key 1, pressed and released: the whiteboard over the whole screen.
    ASSERT_TRUE(Write({7, 0xE0, 0, 0, 0x01, 0x00, 0, 0}));
    ASSERT_TRUE(Write({7, 0xE0, 0, 0, 0x00, 0x00, 0, 0}));
    ASSERT_TRUE(WaitFor([&] { return program_x11::ViewableOfSize(d, kW, kH); }, 20000)) << "no whiteboard";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    program_x11::Shot((shots / "pad_2_whiteboard.png").string());
}
