// The teacher's SWF with the whole program on a real X display: a movie
// chosen in the insert button's dialog plays in the Flash window, a click on
// it pauses it and a second click resumes it.
#include <QPoint>
#include <QString>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MediaClips.h"
#include "ProgramOnDisplay.h"
#include "ToolbarIds.h"
#include "ToolbarLayout.h"
#include "process/Process.h"
#include "tests/support/FakeInput.h"
#include "tests/support/Wait.h"

// A namespace of its own: the file shares its test program with the other
// end-to-end paths.
namespace flash_path {

namespace fs = std::filesystem;
constexpr int kW = 1920, kH = 1080;
using test_support::WaitFor;

class FlashPath : public program_x11::ProgramOnDisplay {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramOnDisplay::SetUp());
        ASSERT_TRUE(fs::exists(dir + "/bin/ruffle/ruffle.js")) << "Ruffle is not installed (scripts/setup.sh)";
    }
    // The uppermost viewable top-level window of that size.
    std::optional<QPoint> WindowOf(int w, int h)
    {
        std::optional<QPoint> at;
        for (const auto& [id, a] : program_x11::ViewableTopLevels(d))
            if (a.width == w && a.height == h)
                at = QPoint(a.x, a.y);
        return at;
    }
    // The uppermost viewable top-level window of none of the known sizes (a
    // dialog), or 0.
    Window FindDialog(const std::vector<std::pair<int, int>>& known)
    {
        Window found = 0;
        for (const auto& [id, a] : program_x11::ViewableTopLevels(d))
            if (std::find(known.begin(), known.end(), std::make_pair(a.width, a.height)) == known.end() &&
                a.width > 200 && a.height > 150)
                found = id;
        return found;
    }
    // Colours of a rectangle of the screen, on a grid.
    std::vector<unsigned long> Signature(QPoint at, int w, int h)
    {
        std::vector<unsigned long> out;
        XImage* img = XGetImage(d, DefaultRootWindow(d), at.x(), at.y(), w, h, AllPlanes, ZPixmap);
        if (!img)
            return out;
        for (int y = 4; y < h; y += 12)
            for (int x = 4; x < w; x += 12)
                out.push_back(XGetPixel(img, x, y) & 0xFFFFFF);
        XDestroyImage(img);
        return out;
    }
    // The test picture is there: an eighth of the samples are strong colours
    // (neither the page's white before the player starts nor its black).
    static bool Colourful(const std::vector<unsigned long>& s)
    {
        const auto strong = [](unsigned long p) {
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            return std::max({r, g, b}) - std::min({r, g, b}) > 80;
        };
        return !s.empty() && std::count_if(s.begin(), s.end(), strong) > int(s.size()) / 8;
    }

    const std::string dir = TAV_E2E_DIR;
};

TEST_F(FlashPath, InsertASwfThatPlaysAndClicksPauseAndResumeIt)
{
    fs::create_directories(dir + "/media");
    const std::string movie = dir + "/media/x11 lesson movie.swf";
    ASSERT_TRUE(clips::Ffmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=10:duration=60", "-c:v", "flv1", "-f", "swf", movie}));

    ASSERT_NO_FATAL_FAILURE(program_x11::StartProgram(d, dir, kW, kH, child));
    const toolbar::DockRects rects = toolbar::CalcDockRects(kW, kH);
    const std::pair<int, int> toolbarSize{rects.expanded.Width(), rects.expanded.Height()};
    fake_input::Click(d, ButtonCentre(button::Insert).x(), ButtonCentre(button::Insert).y());
    Window dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = FindDialog({{kW, kH}, toolbarSize})) != 0; })) << "no file dialog";
    // The keys go to the dialog (its name field).
    ASSERT_TRUE(WaitFor([&] {
        XSetInputFocus(d, dialog, RevertToPointerRoot, CurrentTime);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        return focus == dialog;
    })) << "the dialog does not take the focus";
    fake_input::TypeText(d, movie, 15);
    // A Return may first close the name field's completion list.
    for (int i = 0; i < 3 && FindDialog({{kW, kH}, toolbarSize}) == dialog; ++i) {
        fake_input::TypeText(d, "\n", 15);
        WaitFor([&] { return FindDialog({{kW, kH}, toolbarSize}) != dialog; }, 2000);
    }

    // The Flash window, 640 x 480; the movie inside its frame.
    std::optional<QPoint> at;
    ASSERT_TRUE(WaitFor([&] { return (at = WindowOf(640, 480)).has_value(); })) << "no Flash window";
    const QPoint area = *at + QPoint(6 + 20, 24 + 20);
    const int aw = 628 - 40, ah = 450 - 40;
    std::vector<unsigned long> first;
    ASSERT_TRUE(WaitFor([&] { return Colourful(first = Signature(area, aw, ah)); }, 60000)) << "no movie in the window";
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<unsigned long> now = Signature(area, aw, ah);
        return Colourful(now) && now != first;
    })) << "the movie does not move";
    program_x11::Shot((fs::path(dir).parent_path() / "x11" / "flash_1_playing.png").string());

    // A halted movie shows the same picture for 300 ms running (it moves
    // every 100 ms while it plays).
    std::vector<unsigned long> last;
    int same = 0;
    const auto halted = [&] {
        const std::vector<unsigned long> now = Signature(area, aw, ah);
        same = now == last && Colourful(now) ? same + 1 : 0;
        last = now;
        return same >= 6;
    };
    const QPoint movieCentre = *at + QPoint(320, 250);
    fake_input::Click(d, movieCentre.x(), movieCentre.y());
    ASSERT_TRUE(WaitFor(halted)) << "a click does not pause the movie";
    const std::vector<unsigned long> paused = last;
    program_x11::Shot((fs::path(dir).parent_path() / "x11" / "flash_2_paused.png").string());
    fake_input::Click(d, movieCentre.x(), movieCentre.y());
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<unsigned long> now = Signature(area, aw, ah);
        return Colourful(now) && now != paused;
    })) << "a second click does not resume it";

    // The close button at the right end of the title bar.
    fake_input::Click(d, at->x() + 640 - 7 - 10, at->y() + 3 + 8);
    EXPECT_TRUE(WaitFor([&] { return !WindowOf(640, 480).has_value(); })) << "the close button left the window";
    fs::remove(movie);
}

} // namespace flash_path
