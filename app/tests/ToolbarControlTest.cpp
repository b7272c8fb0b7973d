// The toolbar's controllers without its window: a view and a module facade
// that note what they are asked, the button and panel tables, the board
// control and the recording control.
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NotedModules.h"
#include "RecordPrompt.h"
#include "Skin.h"
#include "tests/support/QtApp.h"
#include "ThiDlg_Record.h"
#include "ToolbarControl.h"
#include "ToolbarView.h"

namespace {

using Calls = std::vector<std::string>;

class NotingView : public ToolbarView {
public:
    explicit NotingView(NotingModules& calls) : calls_(calls) {}
    HWND Hwnd() const override { return nullptr; }
    QWidget* Owner() override { return nullptr; }
    bool IsShown() const override { return shown; }
    void Show() override { Note("view show"), shown = true; }
    void Hide() override { Note("view hide"), shown = false; }
    void Raise() override { Note("view raise"); }
    void Layout() override { Note("view layout " + std::to_string(layouts++)); }
    void EndProgram() override { Note("view end"); }
    bool AskYesNo(const QString& text, const QString&) override
    {
        Note("ask " + text.toStdString());
        return yes;
    }
    int ButtonState(int id) const override { return id == button::Desk ? desk : id == 6 ? zoom : 0; }
    void ShowButtonPicture(int id, int k) override
    {
        if (id == button::Desk)
            desk = k - 1;
        Note("picture " + std::to_string(id) + " " + std::to_string(k));
    }
    void SetButtonPicture(int id, const QString&) override { Note("set picture " + std::to_string(id)); }
    void EnableButton(int id, bool on) override { Note("enable " + std::to_string(id) + " " + std::to_string(on)); }
    void SetButtonBusy(int, bool) override {}
    void SetButtonPercent(int, int) override {}
    void ClosePanels() override
    {
        Note("close panels");
        openPanel = -1;
    }
    bool PanelShown(Panel p) const override { return openPanel == static_cast<int>(p); }
    void PlacePanel(Panel p, const RECT& a) override
    {
        openPanel = static_cast<int>(p);
        Note("panel " + std::to_string(openPanel) + " at " + std::to_string(a.left));
    }
    PenChoice PenPanelChoice() const override { return {7, 0x00FF00}; }
    bool ShapePanelChoice(PenChoice* out) const override
    {
        *out = {4, 0x0000FF};
        return true;
    }
    int EraserSize() const override { return 30; }
    void StartTimer(plat::UINT_PTR id, unsigned) override { Note("timer " + std::to_string(id)); }
    void StopTimer(plat::UINT_PTR) override {}

    bool shown = true;
    bool yes = false;
    int desk = 0;
    int zoom = 0;
    int openPanel = -1;
    int layouts = 0;

private:
    void Note(std::string s) { calls_.Add(std::move(s)); }
    NotingModules& calls_;
};

class ToolbarControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::App<QApplication>();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        control.shape.ExpandedRect = RECT{900, 30, 992, 676};
        control.shape.SlideShowRect = RECT{950, 50, 1000, 735};
    }
    void TearDown() override { CreateSkins(); }
    // Everything noted by one step.
    template <class F> Calls Run(F step)
    {
        modules.Clear();
        step();
        return modules.Calls();
    }

    NotedModules modules;
    NotingView view{modules};
    ToolbarControl control{view, modules};
};

TEST_F(ToolbarControlTest, ButtonTable)
{
    const struct {
        int id;
        bool slideShow;
        bool boardShown;
        Calls want;
    } cases[] = {
        {button::Menu, false, false, {"tavDraw_ClickTavDlg", "close panels", "panel 0 at 900"}},
        {button::Undo, false, true, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 0"}},
        {button::Undo, false, false, {"tavDraw_ClickTavDlg"}},
        {button::NextPage, false, true, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 3"}},
        {button::Eraser, false, false, {"tavDraw_ClickTavDlg"}},
        {button::Eraser, false, true, {"tavDraw_ClickTavDlg", "close panels", "panel 6 at 900"}},
        {button::WebOrStop, false, false, {"tavDraw_ClickTavDlg", "close panels", "panel 7 at 900"}},
        {button::EditOrZoom, false, false, {"tavDraw_ClickTavDlg", "close panels", "panel 1 at 900"}},
        {button::ShowPrevious, true, false, {"tavPPT_Func 0"}},
        {button::ShowPen, true, false, {"close panels", "tavPPT_Func 2", "panel 12 at 950"}},
        {button::ShowColor, true, false, {"tavPPT_Func 9"}},
        {button::ShowPointer, true, false, {"close panels", "tavPPT_Func 6"}},
        {button::ShowCamera, true, false, {"close panels", "tavCamera_OpenCamera"}},
        {button::ShowEnd, true, false, {"tavPPT_Func 7"}},
        {button::Text, true, false, {}},
        {button::Expand, false, false, {"view layout 0"}},
        {24, false, false, {}},
        {0, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.id));
        control.shape.SlideShowLayout = c.slideShow;
        modules.boardShown = c.boardShown;
        view.openPanel = -1;
        view.layouts = 0;
        EXPECT_EQ(Run([&] { control.commands.OnCommand(c.id); }), c.want);
    }
}

TEST_F(ToolbarControlTest, PanelTable)
{
    const struct {
        int code;
        plat::LPARAM lp;
        int recordState;
        Calls want;
    } cases[] = {
        {panel_code::Edit,
         4,
         4,
         {"close panels", "view hide", "tavDraw_Show 0", "tavCamera_CloseAllCamera", "tavEditCtrl_VideoMerge",
          "view show"}},
        {panel_code::Edit, 4, 0, {}},
        {panel_code::Edit, 11, 4, {}},
        {panel_code::Eraser, 0, 4, {"set picture 13", "tavDraw_SetPenWidth 30", "tavDraw_SetPenStyle 5"}},
        {panel_code::Eraser, 3, 4, {}},
        {panel_code::Move, 2, 4, {"close panels", "tavDraw_SetPenStyle 25"}},
        {panel_code::Web, 1, 4, {"close panels", "ask 是否退出登录？"}},
        {panel_code::Camera, 0, 4, {"close panels", "tavCamera_OpenCamera"}},
        {panel_code::PenWidth, 9, 4, {"tavDraw_SetPenWidth 9"}},
        {panel_code::PenColor, 0x1000000, 4, {}},
        {panel_code::ShowPen, 1, 4, {"close panels", "tavPPT_Func 3"}},
        {panel_code::ShowColorButton, 0, 4, {"tavPPT_Func 9"}},
        {10, 0, 4, {}},
        {19, 0, 4, {}},
        {-1, 0, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " item " + std::to_string(c.lp));
        control.record.SetRecordState(static_cast<tav_record::RecordState>(c.recordState));
        EXPECT_EQ(Run([&] { EXPECT_EQ(control.panels.OnToolPanel(c.code, c.lp), 0); }), c.want);
    }
    view.yes = true;
    EXPECT_EQ(Run([&] { control.panels.OnToolPanel(panel_code::Web, 1); }).back(), "tavWeb_Logout");
    EXPECT_EQ(control.panels.CurrentWidth(), 9);
}

TEST_F(ToolbarControlTest, PenChoiceTakesThePanelsKindAndShowsTheBoard)
{
    modules.boardShown = true;
    const Calls got = Run([&] { control.panels.OnToolPanel(panel_code::Pen, 1); });
    EXPECT_EQ(got, (Calls{"set picture 12", "tavDraw_SetPenWidth 7", "tavDraw_SetPenColor 00FF00", "picture 23 1",
                          "tavRecord_SetHwnd null 1 0", "tavDraw_Show 1", "view raise", "tavDraw_SetPenStyle 3"}));
    EXPECT_EQ(control.panels.CurrentStyle(), 3);
    EXPECT_EQ(control.panels.CurrentWidth(), 7);
    EXPECT_EQ(control.panels.CurrentColor(), 0x00FF00u);
}

// A second request while the desktop picture is being taken is ignored: the
// board gets one page and one background.
TEST_F(ToolbarControlTest, ShowBoardIsNotEnteredTwice)
{
    int nested = 0;
    QTimer::singleShot(10, [&] {
        const size_t before = modules.Calls().size();
        control.board.ShowBoard();
        nested = static_cast<int>(modules.Calls().size() - before);
    });
    const Calls got = Run([&] { control.board.ShowBoard(); });
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "tavDraw_BoardFunc 5"), 1);
    EXPECT_EQ(std::count_if(got.begin(), got.end(),
                            [](const std::string& c) { return c.rfind("tavDraw_SetBgImg ", 0) == 0; }),
              1);
    EXPECT_TRUE(modules.boardShown);
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(control.board.BoardState(), 1);
}

TEST_F(ToolbarControlTest, DeskButtonFollowsItsPicture)
{
    modules.boardShown = true;
    EXPECT_EQ(
        Run([&] { control.commands.OnCommand(button::Desk); }),
        (Calls{"tavDraw_ClickTavDlg", "close panels", "tavRecord_SetHwnd null 0 0", "tavDraw_Show 0", "picture 23 2"}));
    EXPECT_EQ(view.desk, 1);
    EXPECT_EQ(Run([&] { control.commands.OnCommand(button::Desk); }),
              (Calls{"tavDraw_ClickTavDlg", "close panels", "tavDraw_Show 1", "view raise", "picture 23 1"}));
    EXPECT_EQ(view.desk, 0);
}

TEST_F(ToolbarControlTest, RecordingStatesWithoutAToolbarWindow)
{
    control.record.InitRecording();
    // Countdowns end at once; the save dialog is discarded.
    record_prompt::SetDialogHook([](QDialog* d) { QTimer::singleShot(0, d, [d]() { d->done(QDialog::Rejected); }); });
    record_prompt::SetBoxHook([](const QString&) { return QMessageBox::Yes; });
    // Idle: the first press opens the recording panel and hides the toolbar;
    // the panel starts its sound monitor through the same modules.
    Calls got = Run([&] { control.record.RecordCommand(); });
    EXPECT_EQ(got, (Calls{"tavDraw_ClickTavDlg", "close panels", "view hide", "tavRecord_SetVolume 80",
                          "tavRecord_SetVolume 80", "tavRecord_Audio_SetState 4", "tavRecord_SetName null",
                          "tavRecord_Audio_SetState 0"}));
    EXPECT_TRUE(control.recordWindows.Panel()->isVisible());
    // The panel's start: recorder prepared, started after the countdown.
    got = Run([&] { control.record.RecordButton(false); });
    EXPECT_EQ(control.record.RecordState(), 0);
    EXPECT_NE(std::find(got.begin(), got.end(), "tavRecord_Video_SetState 1"), got.end());
    EXPECT_EQ(got.back(), "enable 41 1");
    EXPECT_EQ(Run([&] { control.record.RecordButton(false); }),
              (Calls{"tavRecord_Video_SetState 2", "picture 4 3", "picture 39 3"}));
    EXPECT_EQ(control.record.RecordState(), 2);
    EXPECT_EQ(Run([&] { control.record.RecordButton(false); }),
              (Calls{"tavRecord_Video_SetState 3", "picture 4 2", "picture 39 2"}));
    got = Run([&] { control.record.StopRecord(); });
    EXPECT_EQ(got.front(), "tavRecord_Video_SetState 4");
    EXPECT_EQ(control.record.RecordState(), 4);
    record_prompt::SetDialogHook({});
    record_prompt::SetBoxHook({});
    control.record.ReleaseRecording();
}

} // namespace
