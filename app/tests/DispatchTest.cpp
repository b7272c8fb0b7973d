#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigSection.h"
#include "CtavDlg.h"
#include "ExModule.h"
#include "ImgButton.h"
#include "SecDlg_Eraser.h"
#include "SecDlg_Graph.h"
#include "SecDlg_PPT_Pen.h"
#include "SecDlg_Pen.h"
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

void DrawShow(bool s)
{
    boardShown = s;
    Note(std::string("show ") + (s ? "1" : "0"));
}
bool DrawGetShow()
{
    return boardShown;
}
void DrawStyle(int s)
{
    Note("style " + std::to_string(s));
}
void DrawWidth(int w)
{
    Note("width " + std::to_string(w));
}
void DrawColor(COLORREF c)
{
    Note("color " + Hex(c));
}
void DrawBgColor(COLORREF c)
{
    Note("bgcolor " + Hex(c));
}
void DrawBgImg(QString p)
{
    Note("bgimg " + (p.endsWith(QLatin1String(".bmp")) && p.contains(QLatin1String("/Temp/")) ? std::string("<desktop>")
                                                                                              : p.toStdString()));
}
void DrawFunc(int c)
{
    Note("func " + std::to_string(c));
}
void DrawInsert(QString p, bool deferred)
{
    Note("insert " + p.toStdString() + " " + std::to_string(deferred));
}
void DrawState(int s)
{
    Note("state " + std::to_string(s));
}
void DrawClick()
{
    Note("click");
}
void RecordHwnd(HWND w, int kind, int)
{
    Note(std::string("target ") +
         (w == kBoard  ? "board"
          : w == kShow ? "show"
          : w          ? "?"
                       : "null") +
         " " + std::to_string(kind));
}
void CamOpen()
{
    Note("camera");
}
void CamCloseAll()
{
    Note("closecameras");
}
void CamGpy()
{
    Note("gpy");
}
void CamHide()
{
    Note("camhide");
}
void CamReshow()
{
    Note("camshow");
}
void PlayerPlay(const char* p)
{
    Note(std::string("play ") + p);
}
void PlayerHide()
{
    Note("playerhide");
}
void PlayerReshow()
{
    Note("playershow");
}
int PPTFunc(int c)
{
    Note("ppt " + std::to_string(c));
    return 0;
}
int PPTColor(COLORREF c)
{
    Note("pptcolor " + Hex(c));
    return 0;
}
void WebFeedBack()
{
    Note("feedback");
}
void WebLogin()
{
    Note("login");
}
void WebLogout()
{
    Note("logout");
}
template <int I> void Edit()
{
    static const char* const names[] = {"cover", "dub",   "delete",   "cut",     "merge",    "watermark",
                                        "zoom",  "scale", "subtitle", "denoise", "transcode"};
    Note(std::string("edit ") + names[I]);
}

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
        Bind(true);
        boardShown = false;
        CtavDlg::AskYesNo = &Answer;
        dlg = new CtavDlg;
        dlg->BoardWindow = kBoard;
        dlg->SlideShowWindow = kShow;
        calls.clear();
    }
    void TearDown() override
    {
        delete dlg;
        Bind(false);
        CreateSkins();
    }
    static void Bind(bool on)
    {
        auto& d = theExModule.tavDrawLoad;
        d.tavDraw_Show = on ? &DrawShow : nullptr;
        d.tavDraw_GetShow = on ? &DrawGetShow : nullptr;
        d.tavDraw_SetPenStyle = on ? &DrawStyle : nullptr;
        d.tavDraw_SetPenWidth = on ? &DrawWidth : nullptr;
        d.tavDraw_SetPenColor = on ? &DrawColor : nullptr;
        d.tavDraw_SetBgColor = on ? &DrawBgColor : nullptr;
        d.tavDraw_SetBgImg = on ? &DrawBgImg : nullptr;
        d.tavDraw_BoardFunc = on ? &DrawFunc : nullptr;
        d.tavDraw_InsertFile = on ? &DrawInsert : nullptr;
        d.tavDraw_SetBoardState = on ? &DrawState : nullptr;
        d.tavDraw_ClickTavDlg = on ? &DrawClick : nullptr;
        theExModule.tavReocrdLoad.tavRecord_SetHwnd = on ? &RecordHwnd : nullptr;
        auto& c = theExModule.tavCameraLoad;
        c.tavCamera_OpenCamera = on ? &CamOpen : nullptr;
        c.tavCamera_CloseAllCamera = on ? &CamCloseAll : nullptr;
        c.tavCamera_OpenGpy = on ? &CamGpy : nullptr;
        c.tavCamera_TempHideCamera = on ? &CamHide : nullptr;
        c.tavCamera_TempReshowCamera = on ? &CamReshow : nullptr;
        auto& p = theExModule.tavPlayerLoad;
        p.tavPlayer_PlayFile = on ? &PlayerPlay : nullptr;
        p.tavPlayer_TempHideVideo = on ? &PlayerHide : nullptr;
        p.tavPlayer_TempReshowVideo = on ? &PlayerReshow : nullptr;
        theExModule.tavPPTLoad.tavPPT_Func = on ? &PPTFunc : nullptr;
        theExModule.tavPPTLoad.tavPPT_SetColor = on ? &PPTColor : nullptr;
        auto& w = theExModule.tavWebLoad;
        w.tavWeb_FeedBack = on ? &WebFeedBack : nullptr;
        w.tavWeb_Login = on ? &WebLogin : nullptr;
        w.tavWeb_Logout = on ? &WebLogout : nullptr;
        auto& e = theExModule.tavEditCtrlLoad;
        e.tavEditCtrl_VideoCover = on ? &Edit<0> : nullptr;
        e.tavEditCtrl_VideoDub = on ? &Edit<1> : nullptr;
        e.tavEditCtrl_VideoDelete = on ? &Edit<2> : nullptr;
        e.tavEditCtrl_VideoCut = on ? &Edit<3> : nullptr;
        e.tavEditCtrl_VideoMerge = on ? &Edit<4> : nullptr;
        e.tavEditCtrl_VideoWaterMark = on ? &Edit<5> : nullptr;
        e.tavEditCtrl_VideoAudioZoom = on ? &Edit<6> : nullptr;
        e.tavEditCtrl_VideoScale = on ? &Edit<7> : nullptr;
        e.tavEditCtrl_VideoSubtitle = on ? &Edit<8> : nullptr;
        e.tavEditCtrl_VideoDenoise = on ? &Edit<9> : nullptr;
        e.tavEditCtrl_VideoTranscode = on ? &Edit<10> : nullptr;
    }
    void Panel(int code, plat::LPARAM lp) { EXPECT_EQ(plat::SendMessage(dlg->Hwnd(), WM_TOOL_PANEL, code, lp), 0); }
    using Calls = std::vector<std::string>;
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
    dlg->secDlgPen->currentKind = 2;
    Panel(4, 1);
    EXPECT_EQ(dlg->CurrentStyle, 3);
    EXPECT_EQ(dlg->CurrentWidth, 18);
    EXPECT_EQ(dlg->CurrentColor, 0x00FFFFu);
    EXPECT_EQ(dlg->Button(12)->Path(0), pSecDlgSkin->Pen_Mask);
    Panel(11, 0xFF0000);
    Panel(12, 9);
    Panel(11, 0x1000000); // not a colour: ignored
    EXPECT_EQ(dlg->CurrentColor, 0xFF0000u);
    EXPECT_EQ(dlg->CurrentWidth, 9);
    Panel(13, 0);
    EXPECT_EQ(dlg->CurrentColor, 0xFFFFFFu);
    dlg->secDlgEraser->size = 40;
    Panel(6, 0);
    EXPECT_EQ(dlg->CurrentWidth, 40);
    EXPECT_EQ(dlg->CurrentStyle, 5);
    EXPECT_EQ(dlg->Button(13)->Path(0), pSecDlgSkin->Eraser_Point);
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
    dlg->InsertMedia(QStringLiteral("/m/a.bmp"), false);
    EXPECT_EQ(calls, (Calls{r, "show 1", "insert /m/a.bmp 0"}));
}

TEST_F(DispatchTest, EditingToolsAndDocumentCameraRefusedWhileRecording)
{
    for (int state : {0, 1, 2, 3}) {
        dlg->RecordState = state;
        calls.clear();
        Panel(1, 2);
        Panel(9, 1);
        EXPECT_TRUE(calls.empty()) << state;
    }
}

TEST_F(DispatchTest, ShapesOverASlideShow)
{
    boardShown = true;
    dlg->SlideShowLayout = true;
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
    dlg->SlideShowLayout = true;
    calls.clear();
    dlg->Button(18)->click();
    EXPECT_TRUE(calls.empty());
}

TEST_F(DispatchTest, PanelButtonsToggle)
{
    boardShown = true;
    dlg->Button(14)->click();
    EXPECT_TRUE(dlg->secDlgGraph->isVisible());
    dlg->Button(14)->click();
    EXPECT_FALSE(dlg->secDlgGraph->isVisible());
    dlg->Button(14)->click();
    dlg->Button(13)->click();
    EXPECT_FALSE(dlg->secDlgGraph->isVisible());
    EXPECT_TRUE(dlg->secDlgEraser->isVisible());
    // Over a slide show the pen panel first switches the show's pointer.
    dlg->SlideShowLayout = true;
    calls.clear();
    dlg->Button(33)->click();
    EXPECT_EQ(calls, (Calls{"ppt 2"}));
    EXPECT_TRUE(dlg->secDlgPPTPen->isVisible());
    EXPECT_FALSE(dlg->secDlgEraser->isVisible());
    calls.clear();
    dlg->Button(33)->click();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(dlg->secDlgPPTPen->isVisible());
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
        dlg->ToolbarMode = 0;
        dlg->Button(2)->click();
        EXPECT_EQ(dlg->ToolbarMode, c.mode) << c.value;
        dlg->Button(50)->click();
        if (c.mode == 1)
            EXPECT_EQ(dlg->ToolbarMode, 0);
    }
    TavSection.WriteString(QStringLiteral("tray"), QString());
}

TEST_F(DispatchTest, ExitAsksFirst)
{
    answerYes = false;
    dlg->Button(3)->click();
    EXPECT_EQ(calls, (Calls{"click", "ask 是否退出程序？"}));
    EXPECT_EQ(dlg->result(), 0);
    answerYes = true;
    dlg->Button(3)->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(DispatchTest, LeavingTheBoardOverASlideShowCapturesTheShow)
{
    const struct {
        bool layout;
        int kind;
        const char* target;
    } cases[] = {{false, 0, "target null 0"}, {true, 0, "target show 2"}, {false, 2, "target show 2"}};
    for (const auto& c : cases) {
        dlg->SlideShowLayout = c.layout;
        dlg->SlideShowKind = c.kind;
        boardShown = true;
        calls.clear();
        dlg->ShowDesk();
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
    EXPECT_TRUE(dlg->BoardShownOnce);
    EXPECT_EQ(dlg->BoardState, 1);
    const QString first = dlg->LastDesktopPicture;
    calls.clear();
    dlg->ShowBoard();
    EXPECT_EQ(calls, (Calls{"target board 1", "show 1"}));
    boardShown = false;
    calls.clear();
    dlg->ShowBoard();
    EXPECT_EQ(calls, open);
    if (!first.isEmpty())
        EXPECT_NE(dlg->LastDesktopPicture, first);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(DispatchTest, WhiteboardFirstPageOnce)
{
    const std::string r = "target board 1";
    dlg->ShowWhiteBoard();
    EXPECT_EQ(calls, (Calls{"state 0", "func 5", r, "show 1", "width 2", "color 000000", r, "show 1", "style 1"}));
    EXPECT_EQ(dlg->BoardState, 0);
    boardShown = false;
    calls.clear();
    dlg->ShowWhiteBoard();
    EXPECT_EQ(calls, (Calls{"state 0", r, "show 1", "width 2", "color 000000", r, "show 1", "style 1"}));
    // Opened over a shown board: the list changes, the tool does not.
    calls.clear();
    dlg->ShowWhiteBoard();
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
        dlg->WhiteboardFromShow = c.fromShow;
        dlg->SlideShowKind = c.showKind;
        boardShown = c.shown;
        calls.clear();
        dlg->Button(23)->click();
        EXPECT_EQ(calls, c.want);
        EXPECT_EQ(dlg->Button(23)->state, c.newState);
        if (c.state == 2 && c.fromShow)
            EXPECT_FALSE(dlg->WhiteboardFromShow);
    }
}

TEST_F(DispatchTest, WhiteboardFromTheSlideShowOffersTheWayBack)
{
    dlg->SlideShowLayout = true;
    dlg->Button(22)->click();
    EXPECT_TRUE(dlg->WhiteboardFromShow);
    EXPECT_FALSE(dlg->SlideShowLayout);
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
        dlg->ToolbarMode = toolbar::Tray;
        dlg->Layout();
        QTimer::singleShot(50, dlg, [&] {
            endedByUs = true;
            dlg->EndProgram();
        });
    });
    dlg->exec();
    EXPECT_TRUE(endedByUs);
    EXPECT_FALSE(modal);
}
} // namespace
