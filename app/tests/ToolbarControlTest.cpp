// The toolbar's controllers without its window: a view and a module facade
// that note what they are asked, the button and panel tables, the board
// control and the recording control.
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModuleFacade.h"
#include "RecordPrompt.h"
#include "Skin.h"
#include "TestApp.h"
#include "ThiDlg_Record.h"
#include "ToolbarControl.h"
#include "ToolbarView.h"

namespace {

using Calls = std::vector<std::string>;

class NotingView : public ToolbarView {
public:
    explicit NotingView(Calls& calls) : calls_(calls) {}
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
    void Note(std::string s) { calls_.push_back(std::move(s)); }
    Calls& calls_;
};

class NotingModules : public ModuleFacade {
public:
    explicit NotingModules(Calls& calls) : calls_(calls) {}
    void DrawShow(bool s) override
    {
        boardShown = s;
        Note(std::string("board show ") + (s ? "1" : "0"));
    }
    bool DrawGetShow() override { return boardShown; }
    void DrawSetPenStyle(int s) override { Note("style " + std::to_string(s)); }
    void DrawSetPenWidth(int w) override { Note("width " + std::to_string(w)); }
    void DrawSetPenColor(COLORREF c) override { Note("color " + std::to_string(c)); }
    void DrawBoardFunc(int c) override { Note("func " + std::to_string(c)); }
    void DrawSetBoardState(int s) override { Note("state " + std::to_string(s)); }
    void DrawSetBgImg(QString) override { Note("bgimg"); }
    void DrawClickTavDlg() override { Note("click"); }
    void RecordSetHwnd(HWND, int kind, int) override { Note("target " + std::to_string(kind)); }
    int RecordSetState(int s) override
    {
        Note("record " + std::to_string(s));
        return 0;
    }
    void PPTFunc(int c) override { Note("ppt " + std::to_string(c)); }
    void WebLogout() override { Note("logout"); }
    void CameraOpenCamera() override { Note("camera"); }
    void EditCtrlRun(EditTool t) override { Note("edit " + std::to_string(t)); }

    bool boardShown = false;

private:
    void Note(std::string s) { calls_.push_back(std::move(s)); }
    Calls& calls_;
};

class ToolbarControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        control.state.ExpandedRect = RECT{900, 30, 992, 676};
        control.state.SlideShowRect = RECT{950, 50, 1000, 735};
    }
    void TearDown() override { CreateSkins(); }
    // Everything noted by one step.
    template <class F> Calls Run(F step)
    {
        calls.clear();
        step();
        return calls;
    }

    Calls calls;
    NotingView view{calls};
    NotingModules modules{calls};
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
        {button::Menu, false, false, {"click", "close panels", "panel 0 at 900"}},
        {button::Undo, false, true, {"click", "func 0"}},
        {button::Undo, false, false, {"click"}},
        {button::NextPage, false, true, {"click", "func 3"}},
        {button::Eraser, false, false, {"click"}},
        {button::Eraser, false, true, {"click", "close panels", "panel 6 at 900"}},
        {button::WebOrStop, false, false, {"click", "close panels", "panel 7 at 900"}},
        {button::EditOrZoom, false, false, {"click", "close panels", "panel 1 at 900"}},
        {button::ShowPrevious, true, false, {"ppt 0"}},
        {button::ShowPen, true, false, {"close panels", "ppt 2", "panel 12 at 950"}},
        {button::ShowColor, true, false, {"ppt 9"}},
        {button::ShowPointer, true, false, {"close panels", "ppt 6"}},
        {button::ShowCamera, true, false, {"close panels", "camera"}},
        {button::ShowEnd, true, false, {"ppt 7"}},
        {button::Text, true, false, {}},
        {button::Expand, false, false, {"view layout 0"}},
        {24, false, false, {}},
        {0, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.id));
        control.state.SlideShowLayout = c.slideShow;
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
        {panel_code::Edit, 4, 4, {"close panels", "view hide", "board show 0", "edit 4", "view show"}},
        {panel_code::Edit, 4, 0, {}},
        {panel_code::Edit, 11, 4, {}},
        {panel_code::Eraser, 0, 4, {"set picture 13", "width 30", "style 5"}},
        {panel_code::Eraser, 3, 4, {}},
        {panel_code::Move, 2, 4, {"close panels", "style 25"}},
        {panel_code::Web, 1, 4, {"close panels", "ask 是否退出登录？"}},
        {panel_code::Camera, 0, 4, {"close panels", "camera"}},
        {panel_code::PenWidth, 9, 4, {"width 9"}},
        {panel_code::PenColor, 0x1000000, 4, {}},
        {panel_code::ShowPen, 1, 4, {"close panels", "ppt 3"}},
        {panel_code::ShowColorButton, 0, 4, {"ppt 9"}},
        {10, 0, 4, {}},
        {19, 0, 4, {}},
        {-1, 0, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " item " + std::to_string(c.lp));
        control.state.RecordState = c.recordState;
        EXPECT_EQ(Run([&] { EXPECT_EQ(control.panels.OnToolPanel(c.code, c.lp), 0); }), c.want);
    }
    view.yes = true;
    EXPECT_EQ(Run([&] { control.panels.OnToolPanel(panel_code::Web, 1); }).back(), "logout");
    EXPECT_EQ(control.state.CurrentWidth, 9);
}

TEST_F(ToolbarControlTest, PenChoiceTakesThePanelsKindAndShowsTheBoard)
{
    modules.boardShown = true;
    const Calls got = Run([&] { control.panels.OnToolPanel(panel_code::Pen, 1); });
    EXPECT_EQ(got, (Calls{"set picture 12", "width 7", "color 65280", "picture 23 1", "target 1", "board show 1",
                          "view raise", "style 3"}));
    EXPECT_EQ(control.state.CurrentStyle, 3);
    EXPECT_EQ(control.state.CurrentWidth, 7);
    EXPECT_EQ(control.state.CurrentColor, 0x00FF00u);
}

// A second request while the desktop picture is being taken is ignored: the
// board gets one page and one background.
TEST_F(ToolbarControlTest, ShowBoardIsNotEnteredTwice)
{
    int nested = 0;
    QTimer::singleShot(10, [&] {
        const Calls before = calls;
        control.board.ShowBoard();
        nested = static_cast<int>(calls.size() - before.size());
    });
    const Calls got = Run([&] { control.board.ShowBoard(); });
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "func 5"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "bgimg"), 1);
    EXPECT_TRUE(modules.boardShown);
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(control.state.BoardState, 1);
}

TEST_F(ToolbarControlTest, DeskButtonFollowsItsPicture)
{
    modules.boardShown = true;
    EXPECT_EQ(Run([&] { control.commands.OnCommand(button::Desk); }),
              (Calls{"click", "close panels", "target 0", "board show 0", "picture 23 2"}));
    EXPECT_EQ(view.desk, 1);
    EXPECT_EQ(Run([&] { control.commands.OnCommand(button::Desk); }),
              (Calls{"click", "close panels", "board show 1", "view raise", "picture 23 1"}));
    EXPECT_EQ(view.desk, 0);
}

TEST_F(ToolbarControlTest, RecordingStatesWithoutAToolbarWindow)
{
    control.record.InitRecording();
    // Countdowns end at once; the save dialog is discarded.
    record_prompt::SetDialogHook([](QDialog* d) { QTimer::singleShot(0, d, [d]() { d->done(QDialog::Rejected); }); });
    record_prompt::SetBoxHook([](const QString&) { return QMessageBox::Yes; });
    // Idle: the first press opens the recording panel and hides the toolbar.
    Calls got = Run([&] { control.record.RecordCommand(); });
    EXPECT_EQ(got, (Calls{"click", "close panels", "view hide"}));
    EXPECT_TRUE(control.record.Panel()->isVisible());
    // The panel's start: recorder prepared, started after the countdown.
    got = Run([&] { control.record.RecordButton(false); });
    EXPECT_EQ(control.state.RecordState, 0);
    EXPECT_NE(std::find(got.begin(), got.end(), "record 1"), got.end());
    EXPECT_EQ(got.back(), "enable 41 1");
    EXPECT_EQ(Run([&] { control.record.RecordButton(false); }), (Calls{"record 2", "picture 4 3", "picture 39 3"}));
    EXPECT_EQ(control.state.RecordState, 2);
    EXPECT_EQ(Run([&] { control.record.RecordButton(false); }), (Calls{"record 3", "picture 4 2", "picture 39 2"}));
    got = Run([&] { control.record.StopRecord(); });
    EXPECT_EQ(got.front(), "record 4");
    EXPECT_EQ(control.state.RecordState, 4);
    record_prompt::SetDialogHook({});
    record_prompt::SetBoxHook({});
    control.record.ReleaseRecording();
}

} // namespace
