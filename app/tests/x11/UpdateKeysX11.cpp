// The program under a real X display: it starts with a newer version on the
// test server and offers it; the teacher closes the offer. Then the tablet
// service's keys arrive through the toolbar's socket: the whiteboard, and a
// full-screen shot from a custom key.
#include <QFile>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "TestService.h"
#include "ToolbarLayout.h"
#include "ini/Profile.h"
#include "process/Process.h"
#include "ProgramOnDisplay.h"
#include "tests/support/FakeInput.h"
#include "tests/support/Wait.h"

namespace fs = std::filesystem;

namespace {

const std::string kDir = TAV_E2E_DIR;

// Windows come and go while they are looked at: a request about one that
// has just gone is no failure of the test.
constexpr int kW = 1920, kH = 1080;

using test_support::WaitFor;

int FilesIn(const fs::path& dir)
{
    std::error_code ec;
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir, ec))
        n += e.path().extension() == ".jpg";
    return n;
}

class UpdateKeys : public program_x11::ProgramOnDisplay {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramOnDisplay::SetUp());
        ASSERT_TRUE(fs::exists(kDir + "/tav"));
        // The program's socket in a folder of this test only.
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
        fs::remove(kDir + "/set.ini");
        shots = fs::path(kDir).parent_path() / "x11";
    }
    void TearDown() override
    {
        EndProgram();
        fs::remove(kDir + "/set.ini");
        ProgramOnDisplay::TearDown();
    }
    void Ini(const char* section, const char* key, const std::string& value)
    {
        plat::WriteProfileString(kDir + "/set.ini", section, key, value);
    }
    bool Viewable(int w, int h) { return program_x11::ViewableOfSize(d, w, h); }
    void Click(int x, int y) { fake_input::Click(d, x, y); }
    void Shot(const char* name) { program_x11::Shot((shots / name).string()); }
    bool SendKey(int code)
    {
        QProcess p;
        p.start(QStringLiteral(IPC_SEND), {"--post", "1223", QString::number(code), "0"});
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }

    QTemporaryDir runtime;
    fs::path shots;
};

TEST_F(UpdateKeys, OfferClosedThenTabletKeysThroughTheSocket)
{
    TestService service;
    ASSERT_TRUE(service.Started());
    QDir().mkpath(service.DataDir() + QStringLiteral("/update"));
    {
        QFile f(service.DataDir() + QStringLiteral("/update/version_new.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Version]\nVersion=4.7.0\n[VerDesc]\nVerDesc=新版本#录制更稳定\n[URL]\nURL=https://dl.example/tav\n");
    }
    Ini("soft", "UpdateUrl", (service.Base() + QStringLiteral("/update/version_new.ini")).toStdString());
    Ini("soft", "CaFile", TestService::MakeCerts().cert.toStdString());
    Ini("tav", "KeyMap", "6");
    Ini("tav", "CustomKey1", "截屏");

    ASSERT_NO_FATAL_FAILURE(program_x11::StartProgram(d, kDir, kW, kH, child));
    const toolbar::DockRects rects = toolbar::CalcDockRects(kW, kH);

    // The offer: 400 x 250, centred across, a quarter of the free height down.
    ASSERT_TRUE(WaitFor([&] { return Viewable(400, 250); }, 30000)) << "no update offer";
    EXPECT_EQ(service.Count(QStringLiteral("/update/version_new.ini")), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shot("update_1_offer.png");
    const int left = (kW - 400) / 2, top = (kH - 250) / 4;
    Click(left + 400 - 80 - 70 + 40, top + 250 - 30 - 40 + 15); // "下次更新"
    ASSERT_TRUE(WaitFor([&] { return !Viewable(400, 250); })) << "the offer stayed";
    ASSERT_TRUE(WaitFor([&] { return Viewable(rects.expanded.Width(), rects.expanded.Height()); }))
        << "the program ended";

    // Key 1 of the tablet: the whiteboard over the whole screen.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(runtime.path().toStdString() + "/tav/toolbar.sock"); }));
    ASSERT_TRUE(SendKey(1));
    ASSERT_TRUE(WaitFor([&] { return Viewable(kW, kH); })) << "no whiteboard";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shot("keys_1_whiteboard.png");

    // Custom key 1 set to a full-screen shot: a JPEG in media/截屏/.
    const fs::path shotsDir = fs::path(kDir) / "media" / "截屏";
    const int before = FilesIn(shotsDir);
    ASSERT_TRUE(SendKey(13));
    EXPECT_TRUE(WaitFor([&] { return FilesIn(shotsDir) == before + 1; })) << "no full-screen shot";
    // A key out of range is dropped; the program runs on.
    ASSERT_TRUE(SendKey(300));
    ASSERT_TRUE(SendKey(2));
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0);
}

} // namespace
