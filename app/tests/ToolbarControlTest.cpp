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
#include "RecordView.h"
#include "ScreenSettle.h"

namespace {

using Calls = std::vector<std::string>;

// Stands in for the toolbar window. Queries are answered from plain fields that a test can set,
// and most commands are noted as text in the same list as the module calls, so an expected list
// also fixes the order between view and modules. The busy and percent setters and StopTimer note
// nothing.
class NotingView : public ToolbarView {
public:
    explicit NotingView(NotingModules& calls) : calls_(calls) {}
    HWND Hwnd() const override { return nullptr; }
    QWidget* Owner() override { return nullptr; }
    bool IsShown() const override { return shown; }
    void Show() override { Note("view show"), shown = true; }
    void Hide() override { Note("view hide"), shown = false; }
    void Raise() override { Note("view raise"); }
    // The number counts earlier layouts, so a test can tell the first from a repeated one.
    void Layout() override { Note("view layout " + std::to_string(layouts++)); }
    void EndProgram() override { Note("view end"); }
    bool AskYesNo(const QString& text, const QString&) override
    {
        Note("ask " + text.toStdString());
        return yes;
    }
    // Only the desk button and button 6 have a state that can differ from 0.
    int ButtonState(int id) const override { return id == button::Desk ? desk : id == 6 ? zoom : 0; }
    void ShowButtonPicture(int id, int k) override
    {
        // Pictures count from 1 and states from 0: "picture 23 2" leaves the desk button in state
        // 1, which the next press reads back through ButtonState.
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
    // One number holds the open panel, so placing a panel replaces the one before, and -1 means
    // none is open.
    bool PanelShown(Panel p) const override { return openPanel == static_cast<int>(p); }
    void PlacePanel(Panel p, const RECT& a) override
    {
        openPanel = static_cast<int>(p);
        // The left edge is enough to show which rectangle the panel was placed against: 900 for
        // the expanded toolbar, 950 for the slide-show one.
        Note("panel " + std::to_string(openPanel) + " at " + std::to_string(a.left));
    }
    // The pen and shape panels give different widths and colours, so the noted values reveal which
    // of them was asked.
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

// The noting modules and view; Run gives everything noted by one step.
class NotingTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::App<QApplication>(); }
    // Clears the notes first, so the result holds only what this step caused and setup calls do
    // not appear in it.
    template <class F> Calls Run(F step)
    {
        modules.Clear();
        step();
        return modules.Calls();
    }

    NotedModules modules;
    // Declared after modules, because it keeps a reference to it and members are built in order of
    // declaration.
    NotingView view{modules};
};

class ToolbarControlTest : public NotingTest {
protected:
    void SetUp() override
    {
        // The base makes the QApplication, which has to exist before a test opens a widget such as
        // the recording panel.
        NotingTest::SetUp();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        // The two left edges differ on purpose, since the tables below tell the layouts apart by
        // them.
        control.shape.ExpandedRect = RECT{900, 30, 992, 676};
        control.shape.SlideShowRect = RECT{950, 50, 1000, 735};
    }
    // Puts the default picture paths back for tests that run later in the same process.
    void TearDown() override { CreateSkins(); }

    ToolbarControl control{view, modules};
};

TEST_F(ToolbarControlTest, ButtonTable)
{
    // Each row gives a button, the toolbar layout, whether the board is shown, and the full list
    // of calls. Undo reaches the board only while that is shown; with the board hidden just the
    // click is passed on. The slide-show rows have no tavDraw_ClickTavDlg, and Text does nothing
    // there. The ids 24 and 0 cause no call at all.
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
        // Every row starts with no panel open and the layout count at 0; otherwise a panel left by
        // the row before could change the result, and Expand would not note "view layout 0".
        view.openPanel = -1;
        view.layouts = 0;
        EXPECT_EQ(Run([&] { control.commands.OnCommand(c.id); }), c.want);
    }
}

TEST_F(ToolbarControlTest, PanelTable)
{
    // Each row gives a panel code, the chosen item, the record state and the calls. Editing item 4
    // starts the merge in state 4, but nothing happens in state 0, which is a running recording.
    // Eraser item 0 takes its width of 30 from the view. Colour 0x1000000 is one above the largest
    // 24-bit value and is ignored, as are the unknown codes 10, 19 and -1.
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
        // The result is 0 for ignored codes as well as for handled ones.
        EXPECT_EQ(Run([&] { EXPECT_EQ(control.panels.OnToolPanel(c.code, c.lp), 0); }), c.want);
    }
    // In the table the question is answered with no and nothing follows it; with yes the logout
    // comes last.
    view.yes = true;
    EXPECT_EQ(Run([&] { control.panels.OnToolPanel(panel_code::Web, 1); }).back(), "tavWeb_Logout");
    // The width of 9 comes from the PenWidth row, and no later row has changed it.
    EXPECT_EQ(control.panels.CurrentWidth(), 9);
}

TEST_F(ToolbarControlTest, PenChoiceTakesThePanelsKindAndShowsTheBoard)
{
    modules.boardShown = true;
    const Calls got = Run([&] { control.panels.OnToolPanel(panel_code::Pen, 1); });
    // Width 7 and the green colour come from PenPanelChoice. Both are sent before the board
    // appears, and the style follows once it is shown.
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
    // The timer can only fire from an event loop, so its call lands inside the outer ShowBoard
    // while that one waits. The count is taken before and after, so nested holds only what the
    // inner call noted.
    QTimer::singleShot(10, [&] {
        const size_t before = modules.Calls().size();
        control.board.ShowBoard();
        nested = static_cast<int>(modules.Calls().size() - before);
    });
    const Calls got = Run([&] { control.board.ShowBoard(); });
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "tavDraw_BoardFunc 5"), 1);
    // Compared by its beginning, because the text after the name describes the picture and is not
    // fixed here.
    EXPECT_EQ(std::count_if(got.begin(), got.end(),
                            [](const std::string& c) { return c.rfind("tavDraw_SetBgImg ", 0) == 0; }),
              1);
    EXPECT_TRUE(modules.boardShown);
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(control.board.BoardState(), 1);
}

TEST_F(ToolbarControlTest, DeskButtonFollowsItsPicture)
{
    // With the board shown and the button in state 0 the first press hides the board and sets
    // picture 2. That makes the state 1, so the second press shows the board again.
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
    // Paired with ReleaseRecording at the end of the test; the recording steps run between the
    // two.
    control.record.InitRecording();
    // Countdowns end at once; the save dialog is discarded.
    record_prompt::SetDialogHook([](QDialog* d) { QTimer::singleShot(0, d, [d]() { d->done(QDialog::Rejected); }); });
    // Answers yes in place of a message box, which would otherwise wait for a user.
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
    // The record state is 0 while recording, 2 while paused and 4 after the stop.
    EXPECT_EQ(control.record.RecordState(), 0);
    EXPECT_NE(std::find(got.begin(), got.end(), "tavRecord_Video_SetState 1"), got.end());
    EXPECT_EQ(got.back(), "enable 41 1");
    // The same button pauses and resumes: this press sends 2 and sets picture 3 on buttons 4 and
    // 39, the next sends 3 and sets picture 2.
    EXPECT_EQ(Run([&] { control.record.RecordButton(false); }),
              (Calls{"tavRecord_Video_SetState 2", "picture 4 3", "picture 39 3"}));
    EXPECT_EQ(control.record.RecordState(), 2);
    EXPECT_EQ(Run([&] { control.record.RecordButton(false); }),
              (Calls{"tavRecord_Video_SetState 3", "picture 4 2", "picture 39 2"}));
    got = Run([&] { control.record.StopRecord(); });
    // The recorder is told to stop before anything else happens, so the save dialog comes after
    // the end of the recording.
    EXPECT_EQ(got.front(), "tavRecord_Video_SetState 4");
    EXPECT_EQ(control.record.RecordState(), 4);
    // Empties both hooks, so later tests do not inherit these answers.
    record_prompt::SetDialogHook({});
    record_prompt::SetBoxHook({});
    control.record.ReleaseRecording();
}

// The recording frame and panel as their control drives them, noted among
// the module calls.
class NotingRecordView : public RecordView {
public:
    explicit NotingRecordView(NotingModules& calls) : calls_(calls) {}
    void Create(HWND) override { Note("create"); }
    void Release() override { Note("release"); }
    RECT FrameArea() const override { return area; }
    bool SetFrameArea(const RECT& a) override
    {
        // The request is noted even when it is refused. An area narrower than 8 or lower than 4
        // returns false and leaves the old one in place, so 7x240 would be noted but not kept.
        Note("frame area " + std::to_string(a.right - a.left) + "x" + std::to_string(a.bottom - a.top));
        if (a.right - a.left < 8 || a.bottom - a.top < 4)
            return false;
        area = a;
        return true;
    }
    bool FrameShown() const override { return frameShown; }
    void ShowFrame() override { Note("frame show"), frameShown = true; }
    void HideFrame() override { Note("frame hide"), frameShown = false; }
    void RepaintFrame() override { Note("frame paint"); }
    // Entering record mode also makes the frame count as shown, while leaving or ending it changes
    // only the notes.
    void EnterRecordMode() override { Note("frame record"), frameShown = true; }
    void LeaveRecordMode() override { Note("frame steady"); }
    void EndRecordMode() override { Note("frame end"); }
    void SetBlinking(bool on) override { Note("frame blink " + std::to_string(on)); }
    void SetZoomHidden(bool on) override { Note("frame zoom hidden " + std::to_string(on)); }
    void SetHideWhenFullScreen(bool on) override { Note("frame full-screen hidden " + std::to_string(on)); }
    bool PanelShown() const override { return panelShown; }
    void OpenPanel() override { Note("panel open"), panelShown = true; }
    void LoadPanelOptionsOnce() override { Note("panel options"); }
    void ShowPanel() override { Note("panel show"), panelShown = true; }
    void HidePanel() override { Note("panel hide"), panelShown = false; }
    void DropPanel() override { Note("panel drop"), panelShown = false; }
    void SetPanelSize(int w, int h) override { Note("panel size " + std::to_string(w) + "x" + std::to_string(h)); }
    Options PanelOptions() const override { return {}; }

    // Measures 320x240, the size expected again when a recording start applies the frame's area.
    RECT area{100, 100, 420, 340};
    bool frameShown = false;
    bool panelShown = false;

private:
    void Note(std::string s) { calls_.Add(std::move(s)); }
    NotingModules& calls_;
};

// One controller at a time, built from only the parts it calls: the noting
// view, modules and record view, the shape, the show and the settle.
class SingleControllerTest : public NotingTest {
protected:
    NotingRecordView frame{modules};
    ScreenSettle settle;
    ToolbarShape shape;
    SlideShow show;
    // Declared last, because it takes references to the frame, settle and shape above it.
    RecordControl record{view, frame, modules, settle, shape};
};

// The board hides the frame while it reads the desktop and shows it again;
// the pen is chosen through the board's callback only when the whiteboard
// opens over a hidden board.
TEST_F(SingleControllerTest, BoardWithTheRecordingFrame)
{
    // Shares record, shape and show with the fixture, so a change to show below is seen by the
    // board without building it again.
    BoardControl board(view, modules, record, settle, shape, show);
    int opened = 0;
    board.onWhiteboardOpened = [&] { ++opened; };
    frame.frameShown = true;
    Calls got = Run([&] { board.ShowBoard(); });
    // The background call carries a description of the picture, so it is taken out and the rest
    // can be compared as a fixed list.
    got.erase(std::remove_if(got.begin(), got.end(),
                             [](const std::string& c) { return c.rfind("tavDraw_SetBgImg ", 0) == 0; }),
              got.end());
    // The frame and the toolbar are hidden before the desktop is read, or they would be part of
    // the picture. The frame returns right after it, but the toolbar, camera and video only once
    // the board is up.
    EXPECT_EQ(got, (Calls{"picture 23 1", "tavCamera_TempHideCamera", "tavPlayer_TempHideVideo", "close panels",
                          "frame hide", "view hide", "frame show", "tavDraw_SetBoardState 1", "tavDraw_BoardFunc 5",
                          "frame full-screen hidden 0", "tavRecord_SetHwnd null 1 0", "tavDraw_Show 1", "view show",
                          "view raise", "tavCamera_TempReshowCamera", "tavPlayer_TempReshowVideo"}));
    EXPECT_EQ(opened, 0) << "the board was shown";
    // Marks the board as hidden again, the case in which opening the whiteboard has to call back.
    modules.boardShown = false;
    board.ShowWhiteBoard();
    EXPECT_EQ(opened, 1);
    // Leaving the board over a show hands the recorder back to the show.
    show = {SlideShowKind::Wps, FakeWindow(0x51)};
    // The window is noted in decimal, so 0x51 appears as #81. The recorder gets it with target
    // kind 2.
    EXPECT_EQ(Run([&] { board.ReturnTarget(); }), (Calls{"frame full-screen hidden 0", "tavRecord_SetHwnd #81 2 0"}));
    // Without a show the recorder goes back to no window with kind 0, and the frame hides for
    // full-screen windows again.
    show = {};
    EXPECT_EQ(Run([&] { board.ReturnTarget(); }), (Calls{"frame full-screen hidden 1", "tavRecord_SetHwnd null 0 0"}));
}

// A start the recorder refuses leaves the frame steady and the panel open;
// a pause stops the blinking; the stop ends the record mode.
TEST_F(SingleControllerTest, RecordingDrivesTheFrameAndPanelThroughTheView)
{
    record_prompt::SetDialogHook([](QDialog* d) { QTimer::singleShot(0, d, [d]() { d->done(QDialog::Rejected); }); });
    // Only the prepare step is refused, with -1; the other states still succeed.
    modules.On(modules.tavRecord_Video_SetState, [](int state) { return state == tav_record::kPrepare ? -1 : 0; });
    Calls got = Run([&] { record.RecordButton(false); });
    // The start hides the panel and switches the frame before it asks the recorder, so a refusal
    // has to undo both. The last two notes show that.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 3),
              (Calls{"panel hide", "frame record", "frame area 320x240"}));
    EXPECT_EQ(std::vector<std::string>(got.end() - 2, got.end()), (Calls{"frame steady", "panel show"}));
    EXPECT_FALSE(record.Recording());

    // Replaces the refusing answer, so the same button now gets through to a running recording.
    modules.On(modules.tavRecord_Video_SetState, [](int) { return 0; });
    record.RecordButton(false);
    // Has to hold before going on, because the next press means pause only while a recording runs.
    ASSERT_EQ(record.RecordState(), tav_record::kStart);
    EXPECT_EQ(Run([&] { record.RecordButton(false); }),
              (Calls{"tavRecord_Video_SetState 2", "frame blink 0", "picture 4 3", "picture 39 3"}));
    got = Run([&] { record.StopRecord(); });
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 2),
              (Calls{"tavRecord_Video_SetState 4", "frame end"}));
    EXPECT_FALSE(record.Recording());
    record_prompt::SetDialogHook({});
}

// The show's start and end from the slide-show module: the layout, the
// recorder's target and the typed kind; the camera's area reaches the frame.
TEST_F(SingleControllerTest, ModuleEventsFollowTheShowAndTheCamera)
{
    // The controllers keep to this order because each takes earlier ones as arguments; events
    // comes last and needs the board, record and panels.
    BoardControl board(view, modules, record, settle, shape, show);
    UpdateControl update(view, modules);
    ToolWindows windows(view);
    PanelDispatch panels(view, modules, board, record, windows, update, settle, shape);
    ModuleEvents events(view, modules, shape, board, record, panels);
    // The show's window travels in the message parameter. It becomes the recorder's target before
    // the toolbar is laid out for the show, and 0x61 is noted as #97.
    EXPECT_EQ(
        Run([&] { events.OnSlideShowState(tav_show::kWpsStarted, reinterpret_cast<plat::LPARAM>(FakeWindow(0x61))); }),
        (Calls{"frame full-screen hidden 0", "tavRecord_SetHwnd #97 2 0", "view layout 0", "close panels", "view raise",
               "tavPPT_Func 8"}));
    EXPECT_TRUE(shape.SlideShowLayout);
    EXPECT_EQ(events.Show().kind, SlideShowKind::Wps);
    // The end takes the same path back: the recorder loses its window and the toolbar is laid out
    // a second time, hence "view layout 1".
    EXPECT_EQ(Run([&] { events.OnSlideShowState(tav_show::kShowEnded, 0); }),
              (Calls{"frame full-screen hidden 1", "tavRecord_SetHwnd null 0 0", "picture 23 1", "view layout 1",
                     "close panels"}));
    EXPECT_FALSE(shape.SlideShowLayout);
    EXPECT_EQ(events.Show().kind, SlideShowKind::NoShow);
    const RECT camera{10, 20, 330, 260};
    // Event 3 passes a pointer to the camera's area, and the frame takes it over: 330 - 10 by 260
    // - 20 gives 320x240.
    EXPECT_EQ(Run([&] { events.OnCameraEvent(3, reinterpret_cast<plat::LPARAM>(&camera)); }),
              (Calls{"frame show", "frame area 320x240"}));
    RECT back{};
    // Event 4 goes the other way and writes the frame's area into the caller's rectangle, which
    // returns the one set by event 3.
    events.OnCameraEvent(4, reinterpret_cast<plat::LPARAM>(&back));
    EXPECT_EQ(back, camera);
}

} // namespace
