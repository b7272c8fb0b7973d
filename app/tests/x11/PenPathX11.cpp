// A teacher's radio pen under a real X display: the program of the
// end-to-end folder with both pen libraries, its receiver played from a
// replay file. XTest clicks open the pen panel, pick red and open the
// whiteboard; a stroke appended to the file leaves red on the page, and the
// pen key 8 (undo in key map 6) takes it away.
#include <QPoint>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ToolbarLayout.h"
#include "VerDlg.h"
#include "ini/Profile.h"
#include "tests/support/Wait.h"

// After Qt: the X11 headers' macros (None, Bool...) would hide Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "ProgramOnDisplay.h"
#include "tests/support/FakeInput.h"

namespace fs = std::filesystem;

namespace {

const std::string kDir = TAV_E2E_DIR;
constexpr int kW = 1920, kH = 1080;

using test_support::WaitFor;

class PenPath : public program_x11::ProgramOnDisplay {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramOnDisplay::SetUp());
        ASSERT_TRUE(fs::exists(kDir + "/tav") && fs::exists(kDir + "/bin/libInkLinkRf.so"));
        fs::remove(kDir + "/set.ini");
        fs::remove_all(kDir + "/Temp");
        shots = fs::path(kDir).parent_path() / "x11";
        fs::create_directories(shots);
        replay = shots / ("pen-replay-" + std::to_string(getpid()) + ".txt");
        // The receiver: one unit a pixel.
        std::ofstream(replay) << "limits 1920 1080 8191\nmode Wireless\nproduct Test Pen\nserial P-1\n";
        setenv("TAV_PEN_REPLAY", replay.c_str(), 1);
    }
    void TearDown() override
    {
        EndProgram();
        unsetenv("TAV_PEN_REPLAY");
        fs::remove(replay);
        fs::remove(kDir + "/set.ini");
        ProgramOnDisplay::TearDown();
    }
    void Append(const std::string& text) { std::ofstream(replay, std::ios::app) << text; }
    static std::string Report(int code, int x, int y)
    {
        char line[64];
        std::snprintf(line, sizeof line, "02 %02X %02X %02X %02X %02X 00 08\n", code, x & 0xFF, x >> 8, y & 0xFF,
                      y >> 8);
        return line;
    }
    // A pen stroke along the row y: hover, tip down, moves of 20 pixels, lift.
    std::string Stroke(int y, int x0, int x1)
    {
        std::string s = Report(0xA0, x0, y) + "sleep 30\n" + Report(0xA1, x0, y) + "sleep 30\n";
        for (int x = x0 + 20; x <= x1; x += 20)
            s += Report(0xA1, x, y) + "sleep 8\n";
        return s + "sleep 30\n" + Report(0xA0, x1, y) + Report(0xC0, x1, y);
    }
    void Click(QPoint p)
    {
        fake_input::Click(d, p.x(), p.y());
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // Where the pen panel opens beside the expanded toolbar.
    QPoint PenPanelOrigin() const
    {
        VerDlg place(nullptr);
        place.anchor = toolbar::CalcDockRects(kW, kH).expanded;
        const RECT r = place.PlaceRect(RECT{0, 0, 216, 245}, RECT{0, 0, kW, kH});
        return QPoint(r.left, r.top);
    }
    unsigned long Pixel(int x, int y)
    {
        XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return ~0ul;
        const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    }
    // Red pixels on the row band y-4..y+4 between x0 and x1.
    int RedOnRow(int y, int x0 = 300, int x1 = 900)
    {
        XImage* img = XGetImage(d, DefaultRootWindow(d), x0, y - 4, x1 - x0, 9, AllPlanes, ZPixmap);
        if (!img)
            return 0;
        int n = 0;
        for (int yy = 0; yy < 9; ++yy)
            for (int xx = 0; xx < x1 - x0; ++xx) {
                const unsigned long p = XGetPixel(img, xx, yy);
                const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                n += r > 120 && r - g > 70 && r - b > 70;
            }
        XDestroyImage(img);
        return n;
    }
    bool FullScreenWindow()
    {
        for (const program_x11::TopLevel& t : program_x11::ViewableTopLevels(d))
            if (t.attributes.width == kW && t.attributes.height == kH)
                return true;
        return false;
    }
    void Shot(const char* name) { program_x11::Shot((shots / name).string()); }

    fs::path shots;
    fs::path replay;
};

} // namespace

TEST_F(PenPath, APenWritesRedOnTheWhiteboardAndItsKeyUndoes)
{
    plat::WriteProfileString(kDir + "/set.ini", "tav", "KeyMap", "6");
    ASSERT_NO_FATAL_FAILURE(program_x11::StartProgram(d, kDir, kW, kH, child));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    Click(ButtonCentre(12));
    ASSERT_TRUE(WaitFor([&] { return FullScreenWindow() && program_x11::ViewableOfSize(d, 216, 245); }))
        << "no board or pen panel";
    Click(PenPanelOrigin() + QPoint(68, 93)); // red, the second swatch of the first row
    Click(ButtonCentre(22));
    ASSERT_TRUE(WaitFor([&] { return Pixel(960, 540) == 0xFFFFFF && RedOnRow(600) == 0; })) << "no whiteboard";
    Shot("pen_1_whiteboard.png");

    Append(Stroke(600, 320, 880));
    ASSERT_TRUE(WaitFor([&] { return RedOnRow(600, 320, 340) > 0 && RedOnRow(600, 860, 880) > 0; }))
        << "the pen's stroke is not on the page from end to end";
    EXPECT_GT(RedOnRow(600), 500);
    EXPECT_EQ(RedOnRow(560) + RedOnRow(640), 0) << "nothing beside the stroke's row";
    Shot("pen_2_stroke.png");

    Append("02 F0 00 08 00 00 00 00\n");
    ASSERT_TRUE(WaitFor([&] { return RedOnRow(600) == 0; })) << "the pen key did not undo the stroke";
    Shot("pen_3_undone.png");
}
