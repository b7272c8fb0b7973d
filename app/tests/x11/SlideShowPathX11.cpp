// The teacher's slide show with the whole program on a real X display: a
// real Impress show switches the toolbar to its slide-show layout, whose
// next, previous and end buttons, clicked with XTest, drive the show.
#include <QPoint>
#include <QString>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ImpressRun.h"
#include "ProgramOnDisplay.h"
#include "ToolbarIds.h"
#include "ToolbarLayout.h"
#include "tests/support/FakeInput.h"
#include "tests/support/Wait.h"

// A namespace of its own: the file shares its test program with the other
// end-to-end paths.
namespace slide_show_path {

namespace fs = std::filesystem;

constexpr int kW = 1920, kH = 1080;
using test_support::WaitFor;

class SlideShowPath : public program_x11::ProgramOnDisplay {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramOnDisplay::SetUp());
        ASSERT_TRUE(impress_run::ImpressRun::Installed()) << "LibreOffice Impress is not installed";
        fs::remove(dir + "/record_targets.txt");
        impress = std::make_unique<impress_run::ImpressRun>(d);
    }
    void TearDown() override
    {
        EndProgram();
        impress.reset();
        ProgramOnDisplay::TearDown();
    }
    // Where a button of the slide-show layout is on the screen.
    QPoint ShowButton(int id) const
    {
        const RECT win = toolbar::CalcDockRects(kW, kH).slideShow;
        for (const toolbar::ButtonPlace& b : toolbar::LayoutButtons(toolbar::Expanded, true, win.Width()))
            if (b.id == id && b.visible)
                return QPoint(win.left + (b.rect.left + b.rect.right) / 2, win.top + (b.rect.top + b.rect.bottom) / 2);
        ADD_FAILURE() << "no button " << id << " in the slide-show layout";
        return QPoint();
    }
    bool Layout(bool slideShow)
    {
        const toolbar::DockRects r = toolbar::CalcDockRects(kW, kH);
        const RECT& want = slideShow ? r.slideShow : r.expanded;
        return program_x11::ViewableOfSize(d, want.Width(), want.Height());
    }
    // The recorder's last capture target ("window? type op").
    std::string Target()
    {
        std::ifstream in(dir + "/record_targets.txt");
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty())
                last = line;
        return last;
    }
    void Shot(const char* name) { program_x11::Shot((fs::path(dir).parent_path() / "x11" / name).string()); }

    const std::string dir = TAV_E2E_DIR;
    std::unique_ptr<impress_run::ImpressRun> impress;
};

TEST_F(SlideShowPath, ImpressShowBringsTheLayoutWhoseButtonsTurnTheSlides)
{
    ASSERT_NO_FATAL_FAILURE(program_x11::StartProgram(d, dir, kW, kH, child));
    std::string why;
    ASSERT_TRUE(impress->Start(&why)) << why;
    ASSERT_TRUE(impress->WaitForEditor(180000, &why)) << why;
    EXPECT_TRUE(Layout(false)) << "the editor alone changed the toolbar";
    ASSERT_NE(impress->StartShow(&why), 0u) << why;

    // The toolbar takes its slide-show layout over the show and the
    // recorder follows the show.
    ASSERT_TRUE(WaitFor([&] { return Layout(true) && !Layout(false); })) << "no slide-show layout";
    const QPoint next = ShowButton(button::ShowNext), previous = ShowButton(button::ShowPrevious);
    ASSERT_TRUE(WaitFor([&] { return impress->Pixel(next.x(), next.y()) != impress_run::kRed; }))
        << "the show covers the toolbar";
    EXPECT_TRUE(WaitFor([&] { return Target() == "1 2 0"; })) << Target();
    Shot("slideshow_1_layout.png");

    const struct {
        QPoint button;
        unsigned long from, to;
        const char* shot;
    } steps[] = {{next, impress_run::kRed, impress_run::kGreen, "slideshow_2_next.png"},
                 {next, impress_run::kGreen, impress_run::kBlue, nullptr},
                 {previous, impress_run::kBlue, impress_run::kGreen, "slideshow_3_previous.png"}};
    for (const auto& s : steps) {
        ASSERT_TRUE(impress->Turn([&] { fake_input::Click(d, s.button.x(), s.button.y()); }, s.from, s.to, &why))
            << "the button did not bring " << std::hex << s.to << ": " << why;
        if (s.shot)
            Shot(s.shot);
    }

    // The end button ends the show; the toolbar goes back to its own layout.
    const QPoint end = ShowButton(button::ShowEnd);
    fake_input::Click(d, end.x(), end.y());
    EXPECT_TRUE(WaitFor([&] { return impress->Show() == 0; })) << "the show did not end";
    EXPECT_TRUE(WaitFor([&] { return Layout(false) && !Layout(true); })) << "the slide-show layout stayed";
    Shot("slideshow_4_ended.png");
    impress->Stop();
    EXPECT_FALSE(impress->Running()) << "soffice was left running";
}

} // namespace slide_show_path
