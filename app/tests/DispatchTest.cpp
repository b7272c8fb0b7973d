#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigSection.h"
#include "CtavDlg.h"
#include "ModuleFacade.h"
#include "ImgButton.h"
#include "SecDlg_Eraser.h"
#include "SecDlg_Graph.h"
#include "SecDlg_PPT_Pen.h"
#include "SecDlg_Pen.h"
#include "SecDlg_Web.h"
#include "Skin.h"
#include "SysMessages.h"
#include "TestApp.h"
#include "ToolbarLayout.h"

// Toolbar buttons and panel choices against modules whose exports record
// their calls: the exact module calls and arguments of each choice.
namespace {

std::vector<std::string> calls;
bool boardShown = false;
HWND const kBoard = reinterpret_cast<HWND>(0x4242);
HWND const kShow = reinterpret_cast<HWND>(0x5151);

void Note(std::string s)
{
    calls.push_back(std::move(s));
}
std::string Hex(unsigned v)
{
    char b[16];
    snprintf(b, sizeof b, "%06X", v);
    return b;
}

// The modules as the toolbar sees them: every call is noted.
class NotingModules : public ModuleFacade {
public:
    void DrawShow(bool s) override
    {
        boardShown = s;
        Note(std::string("show ") + (s ? "1" : "0"));
    }
    bool DrawGetShow() override { return boardShown; }
    void DrawSetPenStyle(int s) override { Note("style " + std::to_string(s)); }
    void DrawSetPenWidth(int w) override { Note("width " + std::to_string(w)); }
    void DrawSetPenColor(COLORREF c) override { Note("color " + Hex(c)); }
    void DrawSetBgColor(COLORREF c) override { Note("bgcolor " + Hex(c)); }
    void DrawSetBgImg(QString p) override
    {
        const bool desktop = p.endsWith(QLatin1String(".bmp")) && p.contains(QLatin1String("/Temp/"));
        Note("bgimg " + (desktop ? std::string("<desktop>") : p.toStdString()));
    }
    void DrawBoardFunc(int c) override { Note("func " + std::to_string(c)); }
    void DrawInsertFile(QString p, bool deferred) override
    {
        Note("insert " + p.toStdString() + " " + std::to_string(deferred));
    }
    void DrawSetBoardState(int s) override { Note("state " + std::to_string(s)); }
    void DrawClickTavDlg() override { Note("click"); }
    void RecordSetHwnd(HWND w, int kind, int) override
    {
        const char* name = w == kBoard ? "board" : w == kShow ? "show" : w ? "?" : "null";
        Note(std::string("target ") + name + " " + std::to_string(kind));
    }
    void CameraOpenCamera() override { Note("camera"); }
    void CameraCloseAllCamera() override { Note("closecameras"); }
    void CameraOpenGpy() override { Note("gpy"); }
    void CameraTempHide() override { Note("camhide"); }
    void CameraTempReshow() override { Note("camshow"); }
    void PlayerPlayFile(const char* p) override { Note(std::string("play ") + p); }
    void PlayerTempHide() override { Note("playerhide"); }
    void PlayerTempReshow() override { Note("playershow"); }
    void PPTFunc(int c) override { Note("ppt " + std::to_string(c)); }
    void PPTSetColor(COLORREF c) override { Note("pptcolor " + Hex(c)); }
    void WebFeedBack() override { Note("feedback"); }
    void WebLogin() override { Note("login"); }
    void WebLogout() override { Note("logout"); }
    void EditCtrlRun(EditTool tool) override
    {
        static const char* const names[] = {"cover", "dub",   "delete",   "cut",     "merge",    "watermark",
                                            "zoom",  "scale", "subtitle", "denoise", "transcode"};
        Note(std::string("edit ") + names[tool]);
    }
};

bool answerYes = false;
bool Answer(QWidget*, const QString& text, const QString&)
{
    Note("ask " + text.toStdString());
    return answerYes;
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        boardShown = false;
        CtavDlg::YesNoHook = &Answer;
        dlg = new CtavDlg(&modules);
        dlg->State().BoardWindow = kBoard;
        dlg->State().SlideShowWindow = kShow;
        calls.clear();
    }
    void TearDown() override
    {
        delete dlg;
        CreateSkins();
    }
    void Panel(int code, plat::LPARAM lp) { EXPECT_EQ(plat::SendMessage(dlg->Hwnd(), WM_TOOL_PANEL, code, lp), 0); }
    using Calls = std::vector<std::string>;
    NotingModules modules;
    CtavDlg* dlg = nullptr;
};

struct PanelCase {
    int code;
    plat::LPARAM lp;
    bool shown; // board shown before the choice
    std::vector<std::string> want;
};

TEST_F(DispatchTest, PanelChoicesBecomeModuleCalls)
{
    const std::string r = "target board 1";
    const PanelCase cases[] = {
        {0, 2, false, {"feedback"}},
        {1, 3, false, {"show 0", "closecameras", "edit cut"}},
        {1, 10, false, {"show 0", "closecameras", "edit transcode"}},
        {2, 1, true, {r, "show 1", "style 18"}},
        {4, 0, true, {"width 2", "color 000000", r, "show 1", "style 1"}},
        {4, 1, true, {"width 2", "color 000000", r, "show 1", "style 3"}},
        {4, 2, true, {"width 2", "color 000000", r, "show 1", "style 4"}},
        {4, 3, true, {"width 2", "color 000000", r, "show 1", "style 2"}},
        {5, 0, true, {"width 3", "color 0000FF", r, "show 1", "style 8"}},
        {5, 3, true, {"width 3", "color 0000FF", r, "show 1", "style 12"}},
        {5, 7, true, {"width 3", "color 0000FF", r, "show 1", "style 16"}},
        {6, 0, true, {"width 8", "style 5"}},
        {6, 1, true, {"style 6"}},
        {6, 2, true, {"func 4"}},
        {7, 0, false, {"login"}},
        {8, 0, true, {"style 0"}},
        {8, 1, true, {"style 24"}},
        {8, 2, true, {"style 25"}},
        {9, 0, false, {"camera"}},
        {9, 1, false, {"show 0", "gpy"}},
        {11, 0x0000FF, true, {"color 0000FF"}},
        {11, 0x1000000, true, {}},
        {11, -1, true, {}},
        {12, 7, true, {"width 7"}},
        {13, 0x000000, true, {"bgcolor 000000", "color FFFFFF"}},
        {13, 0xFFFFFF, true, {"bgcolor FFFFFF", "color 000000"}},
        {13, 0x123456, true, {"bgcolor 123456"}},
        {13, 0x7000000, true, {}},
        {16, 0, false, {"ppt 2"}},
        {16, 3, false, {"ppt 5"}},
        {16, 4, false, {}},
        {17, 0x00FF00, false, {"pptcolor 00FF00"}},
        {18, 5, false, {"ppt 9"}},
        {10, 0, false, {}},
        {3, 9, false, {}},
        {19, 0, false, {}},
        {4, 4, true, {}},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " item " + std::to_string(c.lp));
        boardShown = c.shown;
        calls.clear();
        Panel(c.code, c.lp);
        EXPECT_EQ(calls, c.want);
    }
}

TEST_F(DispatchTest, BoardCallsAreMirroredInTheToolbar)
{
    boardShown = true;
    dlg->PenPanel()->currentKind = 2;
    Panel(4, 1);
    EXPECT_EQ(dlg->State().CurrentStyle, 3);
    EXPECT_EQ(dlg->State().CurrentWidth, 18);
    EXPECT_EQ(dlg->State().CurrentColor, 0x00FFFFu);
    EXPECT_EQ(dlg->Button(12)->Path(0), pSecDlgSkin->Pen_Mask);
    Panel(11, 0xFF0000);
    Panel(12, 9);
    Panel(11, 0x1000000); // not a colour: ignored
    EXPECT_EQ(dlg->State().CurrentColor, 0xFF0000u);
    EXPECT_EQ(dlg->State().CurrentWidth, 9);
    Panel(13, 0);
    EXPECT_EQ(dlg->State().CurrentColor, 0xFFFFFFu);
    dlg->EraserPanel()->size = 40;
    Panel(6, 0);
    EXPECT_EQ(dlg->State().CurrentWidth, 40);
    EXPECT_EQ(dlg->State().CurrentStyle, 5);
    EXPECT_EQ(dlg->Button(13)->Path(0), pSecDlgSkin->Eraser_Point);
}

// Each shape item gives its style with the width and colour the shape
// panel holds for it; each eraser item its style (and the size as width).
TEST_F(DispatchTest, ShapeAndEraserItems)
{
    boardShown = true;
    const std::string r = "target board 1";
    const int styles[8] = {8, 9, 10, 12, 13, 14, 15, 16};
    SecDlg_Graph* shapes = dlg->ShapePanel();
    for (int item = 0; item < 8; ++item) {
        shapes->currentShape = item + 1;
        shapes->shapeWidth[item] = item + 2;
        shapes->shapeColor[item] = 0x010203u * static_cast<COLORREF>(item + 1);
        calls.clear();
        Panel(5, item);
        EXPECT_EQ(calls, (Calls{"width " + std::to_string(item + 2), "color " + Hex(0x010203u * (item + 1)), r,
                                "show 1", "style " + std::to_string(styles[item])}))
            << item;
        EXPECT_EQ(dlg->State().CurrentStyle, styles[item]);
    }
    dlg->EraserPanel()->size = 55;
    const struct {
        int item;
        Calls want;
    } erasers[] = {{0, {"width 55", "style 5"}}, {1, {"style 6"}}, {2, {"func 4"}}, {3, {}}, {-1, {}}};
    for (const auto& e : erasers) {
        calls.clear();
        Panel(6, e.item);
        EXPECT_EQ(calls, e.want) << e.item;
    }
}

TEST_F(DispatchTest, ConfirmedLogoutResetsTheWebEntry)
{
    auto* web = static_cast<SecDlg_Web*>(dlg->PanelWindow(Panel::Web));
    web->SetLoggedIn(true);
    answerYes = false;
    Panel(7, 1);
    EXPECT_EQ(calls, (Calls{"ask 是否退出登录？"}));
    EXPECT_TRUE(web->LoggedIn());
    answerYes = true;
    calls.clear();
    Panel(7, 1);
    answerYes = false;
    EXPECT_EQ(calls, (Calls{"ask 是否退出登录？", "logout"}));
    EXPECT_FALSE(web->LoggedIn());
    EXPECT_EQ(web->Entry(1)->Path(0), pSecDlgSkin->Web_Login);
}

TEST_F(DispatchTest, PathsOfBackgroundAndMaterial)
{
    boardShown = true;
    const std::string r = "target board 1";
    const QString bg = QStringLiteral("/pics/背景.png");
    Panel(14, reinterpret_cast<plat::LPARAM>(&bg));
    EXPECT_EQ(calls, (Calls{"bgimg /pics/背景.png"}));
    const struct {
        QString path;
        Calls want;
    } cases[] = {
        {QStringLiteral("/m/a.JPG"), {r, "show 1", "insert /m/a.JPG 1"}},
        {QStringLiteral("/m/b.png"), {r, "show 1", "insert /m/b.png 1"}},
        {QStringLiteral("/m/c.FLV"), {"play /m/c.FLV"}},
        {QStringLiteral("/m/视频.mp4"), {"play /m/视频.mp4"}},
        {QStringLiteral("/m/d.txt"), {}},
        {QStringLiteral("/m.d/noext"), {}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        Panel(15, reinterpret_cast<plat::LPARAM>(&c.path));
        EXPECT_EQ(calls, c.want) << c.path.toStdString();
    }
    calls.clear();
    dlg->Control().panels.InsertMedia(QStringLiteral("/m/a.bmp"), false);
    EXPECT_EQ(calls, (Calls{r, "show 1", "insert /m/a.bmp 0"}));
}

TEST_F(DispatchTest, EditingToolsAndDocumentCameraRefusedWhileRecording)
{
    for (int state : {0, 1, 2, 3}) {
        dlg->State().RecordState = state;
        calls.clear();
        Panel(1, 2);
        Panel(9, 1);
        EXPECT_TRUE(calls.empty()) << state;
    }
}

TEST_F(DispatchTest, ShapesOverASlideShow)
{
    boardShown = true;
    dlg->State().SlideShowLayout = true;
    const QString before = dlg->Button(14)->Path(0);
    for (int item : {0, 4, 5}) {
        Panel(5, item);
        EXPECT_TRUE(calls.empty()) << item;
    }
    EXPECT_EQ(dlg->Button(14)->Path(0), before);
    Panel(5, 3);
    EXPECT_EQ(calls.back(), "style 12");
    EXPECT_EQ(dlg->Button(14)->Path(0), pSecDlgSkin->Graph_Rect);
}

struct ButtonCase {
    int id;
    bool shown;
    std::vector<std::string> want;
};

TEST_F(DispatchTest, ButtonCommands)
{
    const ButtonCase cases[] = {
        {8, true, {"click", "func 0"}},
        {8, false, {"click"}},
        {9, true, {"click", "func 1"}},
        {11, true, {"click", "func 3"}},
        {11, false, {"click"}},
        {10, false, {"click"}},
        {10, true, {"click", "func 2"}},
        {31, false, {"ppt 0"}},
        {32, false, {"ppt 1"}},
        {35, false, {"ppt 6"}},
        {42, false, {"ppt 7"}},
        {38, false, {"camera"}},
        {34, false, {"ppt 9"}},
        {18, true, {"target board 1", "show 1", "style 22"}},
        {13, false, {"click"}},
        {22, true, {"click", "state 0", "func 5", "target board 1", "show 1"}},
        {20, false, {"click"}},
        {12,
         false,
         {"color 000000", "width 2", "width 2", "color 000000", "state 1", "func 5", "bgimg <desktop>",
          "target board 1", "show 1", "style 1"}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.id));
        boardShown = c.shown;
        calls.clear();
        dlg->ClosePanels();
        dlg->Button(c.id)->click();
        Calls got;
        for (const auto& s : calls)
            if (s != "camhide" && s != "camshow" && s != "playerhide" && s != "playershow")
                got.push_back(s);
        EXPECT_EQ(got, c.want);
    }
    // The text button does nothing over a slide show.
    dlg->State().SlideShowLayout = true;
    calls.clear();
    dlg->Button(18)->click();
    EXPECT_TRUE(calls.empty());
}

TEST_F(DispatchTest, PanelButtonsToggle)
{
    boardShown = true;
    dlg->Button(14)->click();
    EXPECT_TRUE(dlg->ShapePanel()->isVisible());
    dlg->Button(14)->click();
    EXPECT_FALSE(dlg->ShapePanel()->isVisible());
    dlg->Button(14)->click();
    dlg->Button(13)->click();
    EXPECT_FALSE(dlg->ShapePanel()->isVisible());
    EXPECT_TRUE(dlg->EraserPanel()->isVisible());
    // Over a slide show the pen panel first switches the show's pointer.
    dlg->State().SlideShowLayout = true;
    calls.clear();
    dlg->Button(33)->click();
    EXPECT_EQ(calls, (Calls{"ppt 2"}));
    EXPECT_TRUE(dlg->PanelWindow(Panel::PPTPen)->isVisible());
    EXPECT_FALSE(dlg->EraserPanel()->isVisible());
    calls.clear();
    dlg->Button(33)->click();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(dlg->PanelWindow(Panel::PPTPen)->isVisible());
}

TEST_F(DispatchTest, MinimiseFollowsTheTrayKey)
{
    dlg->SetTrayAvailable(true);
    const struct {
        int value; // -1: key missing
        int mode;
    } cases[] = {{1, 2}, {0, 1}, {-1, 1}, {5, 1}};
    for (const auto& c : cases) {
        if (c.value == -1)
            TavSection.WriteString(QStringLiteral("tray"), QString());
        else
            TavSection.WriteInt(QStringLiteral("tray"), c.value);
        dlg->State().ToolbarMode = 0;
        dlg->Button(2)->click();
        EXPECT_EQ(dlg->State().ToolbarMode, c.mode) << c.value;
        dlg->Button(50)->click();
        if (c.mode == 1) {
            EXPECT_EQ(dlg->State().ToolbarMode, 0);
        }
    }
    TavSection.WriteString(QStringLiteral("tray"), QString());
}

TEST_F(DispatchTest, ExitAsksFirst)
{
    answerYes = false;
    dlg->Button(3)->click();
    EXPECT_EQ(calls, (Calls{"click", "ask 是否退出程序？"}));
    EXPECT_FALSE(dlg->Ending());
    answerYes = true;
    dlg->Button(3)->click();
    EXPECT_TRUE(dlg->Ending());
}

TEST_F(DispatchTest, LeavingTheBoardOverASlideShowCapturesTheShow)
{
    const struct {
        bool layout;
        int kind;
        const char* target;
    } cases[] = {{false, 0, "target null 0"}, {true, 0, "target show 2"}, {false, 2, "target show 2"}};
    for (const auto& c : cases) {
        dlg->State().SlideShowLayout = c.layout;
        dlg->State().SlideShowKind = c.kind;
        boardShown = true;
        calls.clear();
        dlg->Control().board.ShowDesk();
        EXPECT_EQ(calls, (Calls{c.target, "show 0"})) << c.layout << c.kind;
    }
}

// Board control: when a page and a desktop picture are made, and the desk button.
TEST_F(DispatchTest, AnnotationPageOnlyWhenTheBoardWasHidden)
{
    dlg->ShowBoard();
    const Calls open = {"camhide",        "playerhide", "state 1", "func 5",    "bgimg <desktop>",
                        "target board 1", "show 1",     "camshow", "playershow"};
    EXPECT_EQ(calls, open);
    EXPECT_TRUE(dlg->State().BoardShownOnce);
    EXPECT_EQ(dlg->State().BoardState, 1);
    const QString first = dlg->State().LastDesktopPicture;
    calls.clear();
    dlg->ShowBoard();
    EXPECT_EQ(calls, (Calls{"target board 1", "show 1"}));
    boardShown = false;
    calls.clear();
    dlg->ShowBoard();
    EXPECT_EQ(calls, open);
    if (!first.isEmpty()) {
        EXPECT_NE(dlg->State().LastDesktopPicture, first);
    }
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(DispatchTest, WhiteboardFirstPageOnce)
{
    const std::string r = "target board 1";
    dlg->Control().board.ShowWhiteBoard();
    EXPECT_EQ(calls, (Calls{"state 0", "func 5", r, "show 1", "width 2", "color 000000", r, "show 1", "style 1"}));
    EXPECT_EQ(dlg->State().BoardState, 0);
    boardShown = false;
    calls.clear();
    dlg->Control().board.ShowWhiteBoard();
    EXPECT_EQ(calls, (Calls{"state 0", r, "show 1", "width 2", "color 000000", r, "show 1", "style 1"}));
    // Opened over a shown board: the list changes, the tool does not.
    calls.clear();
    dlg->Control().board.ShowWhiteBoard();
    EXPECT_EQ(calls, (Calls{"state 0", r, "show 1"}));
}

struct DeskCase {
    int state;
    bool shown;
    bool fromShow;
    int showKind;
    std::vector<std::string> want;
    int newState;
};

TEST_F(DispatchTest, DeskButtonStates)
{
    const DeskCase cases[] = {
        {0, true, false, 0, {"click", "target null 0", "show 0"}, 1},
        {0, true, false, 1, {"click", "target show 2", "show 0"}, 1},
        {0, false, false, 0, {"click"}, 0},
        {1, false, false, 0, {"click", "show 1"}, 0},
        {1, true, false, 0, {"click"}, 1},
        {2, true, true, 0, {"click", "target null 0", "show 0"}, 2},
        {2, true, true, 2, {"click", "target show 2", "show 0"}, 2},
        {2, true, false, 0, {"click"}, 2},
    };
    for (const DeskCase& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " shown " + std::to_string(c.shown));
        dlg->Button(23)->state = c.state;
        dlg->State().WhiteboardFromShow = c.fromShow;
        dlg->State().SlideShowKind = c.showKind;
        boardShown = c.shown;
        calls.clear();
        dlg->Button(23)->click();
        EXPECT_EQ(calls, c.want);
        EXPECT_EQ(dlg->Button(23)->state, c.newState);
        if (c.state == 2 && c.fromShow) {
            EXPECT_FALSE(dlg->State().WhiteboardFromShow);
        }
    }
}

TEST_F(DispatchTest, WhiteboardFromTheSlideShowOffersTheWayBack)
{
    dlg->State().SlideShowLayout = true;
    dlg->Button(22)->click();
    EXPECT_TRUE(dlg->State().WhiteboardFromShow);
    EXPECT_FALSE(dlg->State().SlideShowLayout);
    EXPECT_EQ(dlg->Button(23)->state, 2);
    EXPECT_EQ(calls.front(), "state 0");
    // The pencil's ShowBoard keeps the "back to the show" picture.
    EXPECT_EQ(dlg->Button(23)->state, 2);
}

TEST_F(DispatchTest, PreviousPageBringsTheBoardBackOnlyAfterItWasShown)
{
    dlg->Button(10)->click();
    EXPECT_EQ(calls, (Calls{"click"}));
    dlg->ShowBoard();
    dlg->Button(23)->click(); // to the desk
    EXPECT_EQ(dlg->Button(23)->state, 1);
    calls.clear();
    dlg->Button(10)->click();
    EXPECT_EQ(calls, (Calls{"click", "state 1", "show 1"}));
    EXPECT_EQ(dlg->Button(23)->state, 0);
}

} // namespace

namespace {
// Hiding the toolbar (desktop picture, tray) must not end the program's loop,
// and the toolbar must not block the board's input.
TEST_F(DispatchTest, HiddenToolbarKeepsTheLoopAndIsNotModal)
{
    bool endedByUs = false;
    bool modal = true;
    QTimer::singleShot(0, dlg, [&] {
        modal = dlg->isModal() || QApplication::activeModalWidget() != nullptr;
        dlg->ShowBoard(); // hides the toolbar for the picture
        dlg->SetTrayAvailable(true);
        dlg->State().ToolbarMode = toolbar::Tray;
        dlg->Layout();
        QTimer::singleShot(50, dlg, [&] {
            endedByUs = true;
            dlg->EndProgram();
        });
    });
    dlg->show();
    QApplication::exec();
    EXPECT_TRUE(endedByUs);
    EXPECT_FALSE(modal);
}
} // namespace
