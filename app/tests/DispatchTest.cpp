/*
 * Sends numbered button commands and panel choices through ToolbarCommands and PanelDispatch and
 * compares the module calls that result, as lines of text in exact order. The fixture builds the
 * controllers over modules that log their calls. A test sets the state that decides the outcome
 * (board shown or not, slide show layout and kind, panel values), clears the log, makes one choice
 * and reads the log back. That state lives in one set of parts per test, so the rows of a table
 * run one after another on the same parts and each loop must reset what its rows depend on.
 */
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "A_Dlg.h"
#include "ConfigSection.h"
#include "ImgButton.h"
#include "NotedModules.h"
#include "SecDlg_Eraser.h"
#include "SecDlg_Graph.h"
#include "SecDlg_Pen.h"
#include "SecDlg_Web.h"
#include "Skin.h"
#include "tests/support/QtApp.h"
#include "DispatchParts.h"
#include "ToolbarCommands.h"
#include "ToolbarLayout.h"
#include "ToolbarStandIn.h"
#include "ToolbarView.h"
#include "messages/Messages.h"
#include "SysMessages.h"

// Toolbar buttons and panel choices through the button commands and the
// panel dispatch, built with only the parts they call, against modules whose
// exports record their calls: the exact module calls and arguments of each
// choice.
namespace {

// Made-up handles, used only as identities: SetUp names them to the modules, so a logged handle
// reads "board" or "show".
HWND const kBoard = reinterpret_cast<HWND>(0x4242);
HWND const kShow = reinterpret_cast<HWND>(0x5151);

// Writes a colour as the log does, in at least six upper-case digits with leading zeros: 0x010203
// * 8 gives "081018".
std::string Hex(unsigned v)
{
    // %06X sets a least width, not a limit; a full 32-bit value takes eight digits and the
    // terminator, which still fits.
    char b[16];
    snprintf(b, sizeof b, "%06X", v);
    return b;
}

// Holds the logging modules and, built over them, the controllers under test. The modules must
// outlive the controllers, which keep a reference to them.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt widgets and pixmaps need an application object, so this comes before anything is
        // built.
        test_support::App<QApplication>();
        // Tests compare button pictures with the paths in pSecDlgSkin, so the skins come from the
        // program's own resource directory.
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        modules.NameWindow(kBoard, "board");
        modules.NameWindow(kShow, "show");
        control = std::make_unique<Control>(modules);
        view = &control->view;
        control->board.SetBoardWindow(kBoard);
        // The kind says no show while the window is set, so a test can switch to a show by the
        // layout flag or the kind alone and still find a window to capture.
        control->show = {SlideShowKind::NoShow, kShow};
        // Drops whatever the set-up itself logged, so that each test starts with an empty log.
        modules.Clear();
    }
    void TearDown() override
    {
        // Destroyed here and not with the fixture, so the controllers are gone before the skins
        // are made anew. The view pointer is dangling from this point on.
        control.reset();
        CreateSkins();
    }
    // Passes a choice as the panel message would: code says which kind of choice it is, lp carries
    // an item number, a colour, a width or a pointer to a QString. Each choice must return 0, also
    // one that is ignored.
    void Panel(int code, plat::LPARAM lp) { EXPECT_EQ(control->panels.OnToolPanel(code, lp), 0); }
    void Click(int id) { control->commands.OnCommand(id); }
    using Calls = std::vector<std::string>;
    // The calls so far; the desktop picture, a new file each time, is <desktop>.
    Calls Noted() const
    {
        // Edits a copy and leaves the modules' log as it is. Only a .bmp path with /Temp/ in it is
        // replaced, so a background chosen by the user, such as /pics/背景.png, stays readable to
        // the tests. The length test before the suffix comparison keeps size() - 4 from wrapping
        // below zero.
        Calls calls = modules.Calls();
        for (std::string& c : calls)
            if (c.rfind("tavDraw_SetBgImg ", 0) == 0 && c.find("/Temp/") != std::string::npos && c.size() > 4 &&
                c.compare(c.size() - 4, 4, ".bmp") == 0)
                c = "tavDraw_SetBgImg <desktop>";
        return calls;
    }
    NotedModules modules;
    // The button commands and the panel dispatch with the parts they call.
    struct Control : DispatchParts {
        using DispatchParts::DispatchParts;
        // Being in the derived struct, this is built after all the parts it refers to and
        // destroyed before them.
        ToolbarCommands commands{view, modules, shape, board, record, panels, show};
    };
    // A pointer, so that building waits for SetUp to make the application and the skins; a plain
    // member would be built before SetUp runs.
    std::unique_ptr<Control> control;
    PanelsStandIn* view = nullptr;
};

// One panel choice and the exact calls it must cause; an empty list means the choice must be
// ignored.
struct PanelCase {
    int code;
    plat::LPARAM lp;
    bool shown; // board shown before the choice
    std::vector<std::string> want;
};

TEST_F(DispatchTest, PanelChoicesBecomeModuleCalls)
{
    // Logged ahead of tavDraw_Show 1 when a choice brings up the board: the recording is pointed
    // at the board window before the board is shown.
    const std::string r = "tavRecord_SetHwnd board 1 0";
    // Styles do not follow item order: pen items 0, 1, 2, 3 give styles 1, 3, 4, 2. A colour must
    // fit in 24 bits, so 0x1000000 and -1 make no call. A black background also turns the pen
    // white and a white one turns it black, while 0x123456 leaves the pen alone. Unhandled codes
    // and items past the end, such as pen item 4, make no call.
    const PanelCase cases[] = {
        {0, 2, false, {"tavWeb_FeedBack"}},
        {1, 3, false, {"tavDraw_Show 0", "tavCamera_CloseAllCamera", "tavEditCtrl_VideoCut"}},
        {1, 10, false, {"tavDraw_Show 0", "tavCamera_CloseAllCamera", "tavEditCtrl_VideoTranscode"}},
        {2, 1, true, {r, "tavDraw_Show 1", "tavDraw_SetPenStyle 18"}},
        {4,
         0,
         true,
         {"tavDraw_SetPenWidth 2", "tavDraw_SetPenColor 000000", r, "tavDraw_Show 1", "tavDraw_SetPenStyle 1"}},
        {4,
         1,
         true,
         {"tavDraw_SetPenWidth 2", "tavDraw_SetPenColor 000000", r, "tavDraw_Show 1", "tavDraw_SetPenStyle 3"}},
        {4,
         2,
         true,
         {"tavDraw_SetPenWidth 2", "tavDraw_SetPenColor 000000", r, "tavDraw_Show 1", "tavDraw_SetPenStyle 4"}},
        {4,
         3,
         true,
         {"tavDraw_SetPenWidth 2", "tavDraw_SetPenColor 000000", r, "tavDraw_Show 1", "tavDraw_SetPenStyle 2"}},
        {5,
         0,
         true,
         {"tavDraw_SetPenWidth 3", "tavDraw_SetPenColor 0000FF", r, "tavDraw_Show 1", "tavDraw_SetPenStyle 8"}},
        {5,
         3,
         true,
         {"tavDraw_SetPenWidth 3", "tavDraw_SetPenColor 0000FF", r, "tavDraw_Show 1", "tavDraw_SetPenStyle 12"}},
        {5,
         7,
         true,
         {"tavDraw_SetPenWidth 3", "tavDraw_SetPenColor 0000FF", r, "tavDraw_Show 1", "tavDraw_SetPenStyle 16"}},
        {6, 0, true, {"tavDraw_SetPenWidth 8", "tavDraw_SetPenStyle 5"}},
        {6, 1, true, {"tavDraw_SetPenStyle 6"}},
        {6, 2, true, {"tavDraw_BoardFunc 4"}},
        {7, 0, false, {"tavWeb_Login"}},
        {8, 0, true, {"tavDraw_SetPenStyle 0"}},
        {8, 1, true, {"tavDraw_SetPenStyle 24"}},
        {8, 2, true, {"tavDraw_SetPenStyle 25"}},
        {9, 0, false, {"tavCamera_OpenCamera"}},
        {9, 1, false, {"tavDraw_Show 0", "tavCamera_OpenGpy"}},
        {11, 0x0000FF, true, {"tavDraw_SetPenColor 0000FF"}},
        {11, 0x1000000, true, {}},
        {11, -1, true, {}},
        {12, 7, true, {"tavDraw_SetPenWidth 7"}},
        {13, 0x000000, true, {"tavDraw_SetBgColor 000000", "tavDraw_SetPenColor FFFFFF"}},
        {13, 0xFFFFFF, true, {"tavDraw_SetBgColor FFFFFF", "tavDraw_SetPenColor 000000"}},
        {13, 0x123456, true, {"tavDraw_SetBgColor 123456"}},
        {13, 0x7000000, true, {}},
        {16, 0, false, {"tavPPT_Func 2"}},
        {16, 3, false, {"tavPPT_Func 5"}},
        {16, 4, false, {}},
        {17, 0x00FF00, false, {"tavPPT_SetColor 00FF00"}},
        {18, 5, false, {"tavPPT_Func 9"}},
        {10, 0, false, {}},
        {3, 9, false, {}},
        {19, 0, false, {}},
        {4, 4, true, {}},
    };
    // The rows share one set of controllers, so pen width, colour and style carry over from row to
    // row; only the board's visibility and the log are set afresh.
    for (const PanelCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " item " + std::to_string(c.lp));
        modules.boardShown = c.shown;
        modules.Clear();
        Panel(c.code, c.lp);
        EXPECT_EQ(Noted(), c.want);
    }
}

TEST_F(DispatchTest, BoardCallsAreMirroredInTheToolbar)
{
    modules.boardShown = true;
    // Width and colour come from the pen panel's current kind, the style from the item sent. The
    // same item 1 gives width 2 and black in the table above, where the kind is left at its
    // default; kind 2 gives 18 and 0x00FFFF.
    view->pen.currentKind = 2;
    Panel(4, 1);
    EXPECT_EQ(control->panels.CurrentStyle(), 3);
    EXPECT_EQ(control->panels.CurrentWidth(), 18);
    EXPECT_EQ(control->panels.CurrentColor(), 0x00FFFFu);
    // The path index is the button id: 12 is the pen button, 13 the eraser and 14 the shapes, and
    // each takes the picture of the tool last chosen.
    EXPECT_EQ(view->path[12], pSecDlgSkin->Pen_Mask);
    Panel(11, 0xFF0000);
    Panel(12, 9);
    Panel(11, 0x1000000); // not a colour: ignored
    EXPECT_EQ(control->panels.CurrentColor(), 0xFF0000u);
    EXPECT_EQ(control->panels.CurrentWidth(), 9);
    // The pen colour changes without a colour choice here: a black background makes the pen white,
    // and the toolbar's copy must follow.
    Panel(13, 0);
    EXPECT_EQ(control->panels.CurrentColor(), 0xFFFFFFu);
    // The eraser's size is taken as the current width, replacing the 9 set for the pen above.
    view->eraser.size = 40;
    Panel(6, 0);
    EXPECT_EQ(control->panels.CurrentWidth(), 40);
    EXPECT_EQ(control->panels.CurrentStyle(), 5);
    EXPECT_EQ(view->path[13], pSecDlgSkin->Eraser_Point);
}

// Each shape item gives its style with the width and colour the shape
// panel holds for it; each eraser item its style (and the size as width).
TEST_F(DispatchTest, ShapeAndEraserItems)
{
    modules.boardShown = true;
    const std::string r = "tavRecord_SetHwnd board 1 0";
    // Style 11 is skipped: items 0 to 2 give 8 to 10, items 3 to 7 give 12 to 16.
    const int styles[8] = {8, 9, 10, 12, 13, 14, 15, 16};
    SecDlg_Graph* shapes = &view->shape;
    for (int item = 0; item < 8; ++item) {
        // currentShape counts from 1 while the item and the arrays count from 0. Each item gets
        // its own width and colour so that a wrong index shows up: item 3 must give width 5 and
        // colour 04080C.
        shapes->currentShape = item + 1;
        shapes->shapeWidth[item] = item + 2;
        shapes->shapeColor[item] = 0x010203u * static_cast<COLORREF>(item + 1);
        modules.Clear();
        Panel(5, item);
        EXPECT_EQ(Noted(), (Calls{"tavDraw_SetPenWidth " + std::to_string(item + 2),
                                  "tavDraw_SetPenColor " + Hex(0x010203u * (item + 1)), r, "tavDraw_Show 1",
                                  "tavDraw_SetPenStyle " + std::to_string(styles[item])}))
            << item;
        EXPECT_EQ(control->panels.CurrentStyle(), styles[item]);
    }
    view->eraser.size = 55;
    const struct {
        int item;
        // Only item 0 sends the size as a width. Item 2 is a board function rather than a style,
        // and items outside 0 to 2 make no call.
        Calls want;
    } erasers[] = {{0, {"tavDraw_SetPenWidth 55", "tavDraw_SetPenStyle 5"}},
                   {1, {"tavDraw_SetPenStyle 6"}},
                   {2, {"tavDraw_BoardFunc 4"}},
                   {3, {}},
                   {-1, {}}};
    for (const auto& e : erasers) {
        modules.Clear();
        Panel(6, e.item);
        EXPECT_EQ(Noted(), e.want) << e.item;
    }
}

TEST_F(DispatchTest, ConfirmedLogoutResetsTheWebEntry)
{
    auto* web = &view->web;
    web->SetLoggedIn(true);
    // The answer the view gives to the next question. The question is logged among the module
    // calls, so the order of asking and acting is checked too.
    view->answerYes = false;
    Panel(7, 1);
    EXPECT_EQ(Noted(), (Calls{"ask 是否退出登录？"}));
    EXPECT_TRUE(web->LoggedIn());
    view->answerYes = true;
    modules.Clear();
    Panel(7, 1);
    view->answerYes = false;
    EXPECT_EQ(Noted(), (Calls{"ask 是否退出登录？", "tavWeb_Logout"}));
    EXPECT_FALSE(web->LoggedIn());
    // Logging out must also put the login picture back on the web panel's entry, not just clear
    // the flag.
    EXPECT_EQ(web->Entry(1)->Path(0), pSecDlgSkin->Web_Login);
}

TEST_F(DispatchTest, PathsOfBackgroundAndMaterial)
{
    modules.boardShown = true;
    const std::string r = "tavRecord_SetHwnd board 1 0";
    // The message carries only the address of the string, so the string must live until the call
    // returns.
    const QString bg = QStringLiteral("/pics/背景.png");
    Panel(14, reinterpret_cast<plat::LPARAM>(&bg));
    EXPECT_EQ(Noted(), (Calls{"tavDraw_SetBgImg /pics/背景.png"}));
    // The extension decides, whatever its case: pictures are inserted on the board, which is
    // brought up first, and videos go to the player without touching the board. "/m.d/noext" has
    // its dot in the directory name, which must not count as an extension.
    const struct {
        QString path;
        Calls want;
    } cases[] = {
        {QStringLiteral("/m/a.JPG"), {r, "tavDraw_Show 1", "tavDraw_InsertFile /m/a.JPG 1"}},
        {QStringLiteral("/m/b.png"), {r, "tavDraw_Show 1", "tavDraw_InsertFile /m/b.png 1"}},
        {QStringLiteral("/m/c.FLV"), {"tavPlayer_PlayFile /m/c.FLV"}},
        {QStringLiteral("/m/视频.mp4"), {"tavPlayer_PlayFile /m/视频.mp4"}},
        {QStringLiteral("/m/d.txt"), {}},
        {QStringLiteral("/m.d/noext"), {}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        modules.Clear();
        Panel(15, reinterpret_cast<plat::LPARAM>(&c.path));
        EXPECT_EQ(Noted(), c.want) << c.path.toStdString();
    }
    modules.Clear();
    // The second argument arrives as the last number of tavDraw_InsertFile: 0 here, where a choice
    // from the panel gives 1.
    control->panels.InsertMedia(QStringLiteral("/m/a.bmp"), false);
    EXPECT_EQ(Noted(), (Calls{r, "tavDraw_Show 1", "tavDraw_InsertFile /m/a.bmp 0"}));
}

TEST_F(DispatchTest, EditingToolsAndDocumentCameraRefusedWhileRecording)
{
    // Code 9 item 1 makes calls in the table above, where no record state was set; under each of
    // these four it must not. An empty log also shows that the refusal comes before the board is
    // hidden.
    for (int state : {0, 1, 2, 3}) {
        control->record.SetRecordState(static_cast<tav_record::RecordState>(state));
        modules.Clear();
        Panel(1, 2);
        Panel(9, 1);
        EXPECT_TRUE(Noted().empty()) << state;
    }
}

TEST_F(DispatchTest, ShapesOverASlideShow)
{
    modules.boardShown = true;
    control->shape.SlideShowLayout = true;
    const QString before = view->path[14];
    // Over a slide show these items must change neither the board nor the button's picture; item 3
    // below still works.
    for (int item : {0, 4, 5}) {
        Panel(5, item);
        EXPECT_TRUE(Noted().empty()) << item;
    }
    EXPECT_EQ(view->path[14], before);
    Panel(5, 3);
    EXPECT_EQ(Noted().back(), "tavDraw_SetPenStyle 12");
    EXPECT_EQ(view->path[14], pSecDlgSkin->Graph_Rect);
}

struct ButtonCase {
    int id;
    bool shown;
    std::vector<std::string> want;
};

TEST_F(DispatchTest, ButtonCommands)
{
    // The order of rows matters. Button 10 with the board hidden does nothing more only while the
    // board has not been opened, and button 22 adds a page (tavDraw_BoardFunc 5) only the first
    // time. Buttons 8 to 11 call board function id - 8, so 10 gives 2, and only with the board
    // shown.
    const ButtonCase cases[] = {
        {8, true, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 0"}},
        {8, false, {"tavDraw_ClickTavDlg"}},
        {9, true, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 1"}},
        {11, true, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 3"}},
        {11, false, {"tavDraw_ClickTavDlg"}},
        {10, false, {"tavDraw_ClickTavDlg"}},
        {10, true, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 2"}},
        {31, false, {"tavPPT_Func 0"}},
        {32, false, {"tavPPT_Func 1"}},
        {35, false, {"tavPPT_Func 6"}},
        {42, false, {"tavPPT_Func 7"}},
        {38, false, {"tavCamera_OpenCamera"}},
        {34, false, {"tavPPT_Func 9"}},
        {18, true, {"tavRecord_SetHwnd board 1 0", "tavDraw_Show 1", "tavDraw_SetPenStyle 22"}},
        {13, false, {"tavDraw_ClickTavDlg"}},
        {22,
         true,
         {"tavDraw_ClickTavDlg", "tavDraw_SetBoardState 0", "tavDraw_BoardFunc 5", "tavRecord_SetHwnd board 1 0",
          "tavDraw_Show 1"}},
        {20, false, {"tavDraw_ClickTavDlg"}},
        {12,
         false,
         {"tavDraw_SetPenColor 000000", "tavDraw_SetPenWidth 2", "tavDraw_SetPenWidth 2", "tavDraw_SetPenColor 000000",
          "tavDraw_SetBoardState 1", "tavDraw_BoardFunc 5", "tavDraw_SetBgImg <desktop>", "tavRecord_SetHwnd board 1 0",
          "tavDraw_Show 1", "tavDraw_SetPenStyle 1"}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.id));
        modules.boardShown = c.shown;
        modules.Clear();
        // A panel left open by an earlier row would turn the next click on its button into a
        // close.
        view->ClosePanels();
        Click(c.id);
        // Leaves out the hiding and reshowing of camera and video around the desktop picture;
        // AnnotationPageOnlyWhenTheBoardWasHidden checks their places in the sequence.
        Calls got;
        for (const auto& s : Noted())
            if (s != "tavCamera_TempHideCamera" && s != "tavCamera_TempReshowCamera" &&
                s != "tavPlayer_TempHideVideo" && s != "tavPlayer_TempReshowVideo")
                got.push_back(s);
        EXPECT_EQ(got, c.want);
    }
    // The text button does nothing over a slide show.
    control->shape.SlideShowLayout = true;
    modules.Clear();
    Click(18);
    EXPECT_TRUE(Noted().empty());
}

TEST_F(DispatchTest, PanelButtonsToggle)
{
    modules.boardShown = true;
    Click(14);
    EXPECT_TRUE(view->PanelShown(Panel::Graph));
    Click(14);
    EXPECT_FALSE(view->PanelShown(Panel::Graph));
    // Opens the shapes again, so that the eraser's button must close one panel and open the other.
    Click(14);
    Click(13);
    EXPECT_FALSE(view->PanelShown(Panel::Graph));
    EXPECT_TRUE(view->PanelShown(Panel::Eraser));
    // Over a slide show the pen panel first switches the show's pointer.
    control->shape.SlideShowLayout = true;
    modules.Clear();
    Click(33);
    EXPECT_EQ(Noted(), (Calls{"tavPPT_Func 2"}));
    EXPECT_TRUE(view->PanelShown(Panel::PPTPen));
    EXPECT_FALSE(view->PanelShown(Panel::Eraser));
    modules.Clear();
    // The second click closes the panel and must not switch the show's pointer again.
    Click(33);
    EXPECT_TRUE(Noted().empty());
    EXPECT_FALSE(view->PanelShown(Panel::PPTPen));
}

TEST_F(DispatchTest, MinimiseFollowsTheTrayKey)
{
    // Only the value 1 minimises to mode 2; 0, a missing key and an unexpected value such as 5 all
    // give mode 1.
    const struct {
        int value; // -1: key missing
        int mode;
    } cases[] = {{1, 2}, {0, 1}, {-1, 1}, {5, 1}};
    for (const auto& c : cases) {
        if (c.value == -1)
            TavSection.WriteString(QStringLiteral("tray"), QString());
        else
            TavSection.WriteInt(QStringLiteral("tray"), c.value);
        // The click changes the mode, so each row has to start again from the expanded toolbar.
        control->shape.ToolbarMode = toolbar::Expanded;
        Click(2);
        EXPECT_EQ(control->shape.ToolbarMode, c.mode) << c.value;
        Click(50);
        if (c.mode == 1) {
            EXPECT_EQ(control->shape.ToolbarMode, 0);
        }
    }
    // The settings outlive this test, so the key is emptied for those that follow.
    TavSection.WriteString(QStringLiteral("tray"), QString());
}

TEST_F(DispatchTest, ExitAsksFirst)
{
    view->answerYes = false;
    Click(3);
    EXPECT_EQ(Noted(), (Calls{"tavDraw_ClickTavDlg", "ask 是否退出程序？"}));
    EXPECT_FALSE(view->ended);
    view->answerYes = true;
    // A confirmed exit only sets a flag in the view, so the test process keeps running.
    Click(3);
    EXPECT_TRUE(view->ended);
}

TEST_F(DispatchTest, LeavingTheBoardOverASlideShowCapturesTheShow)
{
    // Either sign of a show is enough: the slide show layout with no known kind, or a known kind
    // without the layout. With neither, the recording target becomes null.
    const struct {
        bool layout;
        SlideShowKind kind;
        const char* target;
    } cases[] = {{false, SlideShowKind::NoShow, "tavRecord_SetHwnd null 0 0"},
                 {true, SlideShowKind::NoShow, "tavRecord_SetHwnd show 2 0"},
                 {false, SlideShowKind::Wps, "tavRecord_SetHwnd show 2 0"}};
    for (const auto& c : cases) {
        control->shape.SlideShowLayout = c.layout;
        control->show = {c.kind, kShow};
        modules.boardShown = true;
        modules.Clear();
        control->board.ShowDesk();
        // The recording is moved to its new target before the board is hidden.
        EXPECT_EQ(Noted(), (Calls{c.target, "tavDraw_Show 0"})) << c.layout << static_cast<int>(c.kind);
    }
}

// Board control: when a page and a desktop picture are made, and the desk button.
TEST_F(DispatchTest, AnnotationPageOnlyWhenTheBoardWasHidden)
{
    // Camera and video are hidden before the desktop picture is taken and come back only after the
    // board is up.
    control->board.ShowBoard();
    const Calls open = {"tavCamera_TempHideCamera", "tavPlayer_TempHideVideo",    "tavDraw_SetBoardState 1",
                        "tavDraw_BoardFunc 5",      "tavDraw_SetBgImg <desktop>", "tavRecord_SetHwnd board 1 0",
                        "tavDraw_Show 1",           "tavCamera_TempReshowCamera", "tavPlayer_TempReshowVideo"};
    EXPECT_EQ(Noted(), open);
    EXPECT_TRUE(control->board.BoardShownOnce());
    EXPECT_EQ(control->board.BoardState(), 1);
    const QString first = control->board.LastDesktopPicture();
    modules.Clear();
    // The first call left the board shown in the modules, so no page or picture is made this time;
    // clearing boardShown below brings the full sequence back.
    control->board.ShowBoard();
    EXPECT_EQ(Noted(), (Calls{"tavRecord_SetHwnd board 1 0", "tavDraw_Show 1"}));
    modules.boardShown = false;
    modules.Clear();
    control->board.ShowBoard();
    EXPECT_EQ(Noted(), open);
    // Two empty names would be equal, so the names are compared only if the first call gave one.
    if (!first.isEmpty()) {
        EXPECT_NE(control->board.LastDesktopPicture(), first);
    }
    EXPECT_TRUE(view->shown);
}

TEST_F(DispatchTest, WhiteboardFirstPageOnce)
{
    const std::string r = "tavRecord_SetHwnd board 1 0";
    // The recording target and tavDraw_Show 1 come twice: once from opening the board, once from
    // SelectPen(0), which DispatchParts runs through onWhiteboardOpened.
    control->board.ShowWhiteBoard();
    EXPECT_EQ(Noted(),
              (Calls{"tavDraw_SetBoardState 0", "tavDraw_BoardFunc 5", r, "tavDraw_Show 1", "tavDraw_SetPenWidth 2",
                     "tavDraw_SetPenColor 000000", r, "tavDraw_Show 1", "tavDraw_SetPenStyle 1"}));
    EXPECT_EQ(control->board.BoardState(), 0);
    modules.boardShown = false;
    modules.Clear();
    // Hidden and opened again, the whiteboard keeps its page, so tavDraw_BoardFunc 5 is gone, but
    // the pen is still selected anew.
    control->board.ShowWhiteBoard();
    EXPECT_EQ(Noted(), (Calls{"tavDraw_SetBoardState 0", r, "tavDraw_Show 1", "tavDraw_SetPenWidth 2",
                              "tavDraw_SetPenColor 000000", r, "tavDraw_Show 1", "tavDraw_SetPenStyle 1"}));
    // Opened over a shown board: the list changes, the tool does not.
    modules.Clear();
    control->board.ShowWhiteBoard();
    EXPECT_EQ(Noted(), (Calls{"tavDraw_SetBoardState 0", r, "tavDraw_Show 1"}));
}

// One click on the desk button: its state before, whether the board is shown, whether the
// whiteboard was opened from a slide show, and the kind of show present.
struct DeskCase {
    int state;
    bool shown;
    bool fromShow;
    SlideShowKind showKind;
    std::vector<std::string> want;
    int newState;
};

TEST_F(DispatchTest, DeskButtonStates)
{
    // State 0 leaves the board for the desk and turns to 1; state 1 brings the board back and
    // turns to 0; state 2 goes back to the show and stays 2. A state that does not match the
    // board, such as 0 with the board hidden, changes nothing, and 2 needs the from-show flag.
    const DeskCase cases[] = {
        {0,
         true,
         false,
         SlideShowKind::NoShow,
         {"tavDraw_ClickTavDlg", "tavRecord_SetHwnd null 0 0", "tavDraw_Show 0"},
         1},
        {0,
         true,
         false,
         SlideShowKind::Impress,
         {"tavDraw_ClickTavDlg", "tavRecord_SetHwnd show 2 0", "tavDraw_Show 0"},
         1},
        {0, false, false, SlideShowKind::NoShow, {"tavDraw_ClickTavDlg"}, 0},
        {1, false, false, SlideShowKind::NoShow, {"tavDraw_ClickTavDlg", "tavDraw_Show 1"}, 0},
        {1, true, false, SlideShowKind::NoShow, {"tavDraw_ClickTavDlg"}, 1},
        {2,
         true,
         true,
         SlideShowKind::NoShow,
         {"tavDraw_ClickTavDlg", "tavRecord_SetHwnd null 0 0", "tavDraw_Show 0"},
         2},
        {2, true, true, SlideShowKind::Wps, {"tavDraw_ClickTavDlg", "tavRecord_SetHwnd show 2 0", "tavDraw_Show 0"}, 2},
        {2, true, false, SlideShowKind::NoShow, {"tavDraw_ClickTavDlg"}, 2},
    };
    for (const DeskCase& c : cases) {
        SCOPED_TRACE("tavDraw_SetBoardState " + std::to_string(c.state) + " shown " + std::to_string(c.shown));
        view->state[23] = c.state;
        // Going back to the show clears this flag, so every row sets it again.
        control->board.SetWhiteboardFromShow(c.fromShow);
        control->show = {c.showKind, kShow};
        modules.boardShown = c.shown;
        modules.Clear();
        Click(23);
        EXPECT_EQ(Noted(), c.want);
        EXPECT_EQ(view->state[23], c.newState);
        if (c.state == 2 && c.fromShow) {
            EXPECT_FALSE(control->board.WhiteboardFromShow());
        }
    }
}

TEST_F(DispatchTest, WhiteboardFromTheSlideShowOffersTheWayBack)
{
    control->shape.SlideShowLayout = true;
    Click(22);
    EXPECT_TRUE(control->board.WhiteboardFromShow());
    // Opening the whiteboard takes the toolbar out of its slide show layout; the flag and state 2
    // of button 23 are what remember the way back.
    EXPECT_FALSE(control->shape.SlideShowLayout);
    EXPECT_EQ(view->state[23], 2);
    EXPECT_EQ(Noted().front(), "tavDraw_SetBoardState 0");
    // The pencil's ShowBoard keeps the "back to the show" picture.
    EXPECT_EQ(view->state[23], 2);
}

TEST_F(DispatchTest, PreviousPageBringsTheBoardBackOnlyAfterItWasShown)
{
    // The board has not been opened yet, so there is nothing to bring back.
    Click(10);
    EXPECT_EQ(Noted(), (Calls{"tavDraw_ClickTavDlg"}));
    control->board.ShowBoard();
    Click(23); // to the desk
    EXPECT_EQ(view->state[23], 1);
    modules.Clear();
    Click(10);
    // This click only brings the board back: no new page, no new desktop picture and no page turn
    // (tavDraw_BoardFunc 2), so the user returns to the page they left.
    EXPECT_EQ(Noted(), (Calls{"tavDraw_ClickTavDlg", "tavDraw_SetBoardState 1", "tavDraw_Show 1"}));
    EXPECT_EQ(view->state[23], 0);
}

} // namespace
