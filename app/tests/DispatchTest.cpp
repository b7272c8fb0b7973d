#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigSection.h"
#include "CtavDlg.h"
#include "NotedModules.h"
#include "ImgButton.h"
#include "SecDlg_Eraser.h"
#include "SecDlg_Graph.h"
#include "SecDlg_PPT_Pen.h"
#include "SecDlg_Pen.h"
#include "SecDlg_Web.h"
#include "Skin.h"
#include "SysMessages.h"
#include "tests/support/QtApp.h"
#include "ToolbarLayout.h"

// Toolbar buttons and panel choices against modules whose exports record
// their calls: the exact module calls and arguments of each choice.
namespace {

HWND const kBoard = reinterpret_cast<HWND>(0x4242);
HWND const kShow = reinterpret_cast<HWND>(0x5151);

// The modules as the toolbar sees them: every call is noted, and so is each
// question the toolbar asks.
NotedModules* noted = nullptr;
bool answerYes = false;
bool Answer(QWidget*, const QString& text, const QString&)
{
    noted->Add("ask " + text.toStdString());
    return answerYes;
}

std::string Hex(unsigned v)
{
    char b[16];
    snprintf(b, sizeof b, "%06X", v);
    return b;
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::App<QApplication>();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        noted = &modules;
        modules.NameWindow(kBoard, "board");
        modules.NameWindow(kShow, "show");
        dlg = new CtavDlg(&modules);
        dlg->askYesNo = &Answer;
        dlg->Control().board.SetBoardWindow(kBoard);
        dlg->Control().events.SetShow({SlideShowKind::NoShow, kShow});
        modules.Clear();
    }
    void TearDown() override
    {
        delete dlg;
        noted = nullptr;
        CreateSkins();
    }
    void Panel(int code, plat::LPARAM lp) { EXPECT_EQ(plat::SendMessage(dlg->Hwnd(), WM_TOOL_PANEL, code, lp), 0); }
    using Calls = std::vector<std::string>;
    // The calls so far; the desktop picture, a new file each time, is <desktop>.
    Calls Noted() const
    {
        Calls calls = modules.Calls();
        for (std::string& c : calls)
            if (c.rfind("tavDraw_SetBgImg ", 0) == 0 && c.find("/Temp/") != std::string::npos && c.size() > 4 &&
                c.compare(c.size() - 4, 4, ".bmp") == 0)
                c = "tavDraw_SetBgImg <desktop>";
        return calls;
    }
    NotedModules modules;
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
    const std::string r = "tavRecord_SetHwnd board 1 0";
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
    dlg->PenPanel()->currentKind = 2;
    Panel(4, 1);
    EXPECT_EQ(dlg->Control().panels.CurrentStyle(), 3);
    EXPECT_EQ(dlg->Control().panels.CurrentWidth(), 18);
    EXPECT_EQ(dlg->Control().panels.CurrentColor(), 0x00FFFFu);
    EXPECT_EQ(dlg->Button(12)->Path(0), pSecDlgSkin->Pen_Mask);
    Panel(11, 0xFF0000);
    Panel(12, 9);
    Panel(11, 0x1000000); // not a colour: ignored
    EXPECT_EQ(dlg->Control().panels.CurrentColor(), 0xFF0000u);
    EXPECT_EQ(dlg->Control().panels.CurrentWidth(), 9);
    Panel(13, 0);
    EXPECT_EQ(dlg->Control().panels.CurrentColor(), 0xFFFFFFu);
    dlg->EraserPanel()->size = 40;
    Panel(6, 0);
    EXPECT_EQ(dlg->Control().panels.CurrentWidth(), 40);
    EXPECT_EQ(dlg->Control().panels.CurrentStyle(), 5);
    EXPECT_EQ(dlg->Button(13)->Path(0), pSecDlgSkin->Eraser_Point);
}

// Each shape item gives its style with the width and colour the shape
// panel holds for it; each eraser item its style (and the size as width).
TEST_F(DispatchTest, ShapeAndEraserItems)
{
    modules.boardShown = true;
    const std::string r = "tavRecord_SetHwnd board 1 0";
    const int styles[8] = {8, 9, 10, 12, 13, 14, 15, 16};
    SecDlg_Graph* shapes = dlg->ShapePanel();
    for (int item = 0; item < 8; ++item) {
        shapes->currentShape = item + 1;
        shapes->shapeWidth[item] = item + 2;
        shapes->shapeColor[item] = 0x010203u * static_cast<COLORREF>(item + 1);
        modules.Clear();
        Panel(5, item);
        EXPECT_EQ(Noted(), (Calls{"tavDraw_SetPenWidth " + std::to_string(item + 2),
                                  "tavDraw_SetPenColor " + Hex(0x010203u * (item + 1)), r, "tavDraw_Show 1",
                                  "tavDraw_SetPenStyle " + std::to_string(styles[item])}))
            << item;
        EXPECT_EQ(dlg->Control().panels.CurrentStyle(), styles[item]);
    }
    dlg->EraserPanel()->size = 55;
    const struct {
        int item;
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
    auto* web = static_cast<SecDlg_Web*>(dlg->PanelWindow(Panel::Web));
    web->SetLoggedIn(true);
    answerYes = false;
    Panel(7, 1);
    EXPECT_EQ(Noted(), (Calls{"ask 是否退出登录？"}));
    EXPECT_TRUE(web->LoggedIn());
    answerYes = true;
    modules.Clear();
    Panel(7, 1);
    answerYes = false;
    EXPECT_EQ(Noted(), (Calls{"ask 是否退出登录？", "tavWeb_Logout"}));
    EXPECT_FALSE(web->LoggedIn());
    EXPECT_EQ(web->Entry(1)->Path(0), pSecDlgSkin->Web_Login);
}

TEST_F(DispatchTest, PathsOfBackgroundAndMaterial)
{
    modules.boardShown = true;
    const std::string r = "tavRecord_SetHwnd board 1 0";
    const QString bg = QStringLiteral("/pics/背景.png");
    Panel(14, reinterpret_cast<plat::LPARAM>(&bg));
    EXPECT_EQ(Noted(), (Calls{"tavDraw_SetBgImg /pics/背景.png"}));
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
    dlg->Control().panels.InsertMedia(QStringLiteral("/m/a.bmp"), false);
    EXPECT_EQ(Noted(), (Calls{r, "tavDraw_Show 1", "tavDraw_InsertFile /m/a.bmp 0"}));
}

TEST_F(DispatchTest, EditingToolsAndDocumentCameraRefusedWhileRecording)
{
    for (int state : {0, 1, 2, 3}) {
        dlg->Control().record.SetRecordState(static_cast<tav_record::RecordState>(state));
        modules.Clear();
        Panel(1, 2);
        Panel(9, 1);
        EXPECT_TRUE(Noted().empty()) << state;
    }
}

TEST_F(DispatchTest, ShapesOverASlideShow)
{
    modules.boardShown = true;
    dlg->Shape().SlideShowLayout = true;
    const QString before = dlg->Button(14)->Path(0);
    for (int item : {0, 4, 5}) {
        Panel(5, item);
        EXPECT_TRUE(Noted().empty()) << item;
    }
    EXPECT_EQ(dlg->Button(14)->Path(0), before);
    Panel(5, 3);
    EXPECT_EQ(Noted().back(), "tavDraw_SetPenStyle 12");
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
        dlg->ClosePanels();
        dlg->Button(c.id)->click();
        Calls got;
        for (const auto& s : Noted())
            if (s != "tavCamera_TempHideCamera" && s != "tavCamera_TempReshowCamera" &&
                s != "tavPlayer_TempHideVideo" && s != "tavPlayer_TempReshowVideo")
                got.push_back(s);
        EXPECT_EQ(got, c.want);
    }
    // The text button does nothing over a slide show.
    dlg->Shape().SlideShowLayout = true;
    modules.Clear();
    dlg->Button(18)->click();
    EXPECT_TRUE(Noted().empty());
}

TEST_F(DispatchTest, PanelButtonsToggle)
{
    modules.boardShown = true;
    dlg->Button(14)->click();
    EXPECT_TRUE(dlg->ShapePanel()->isVisible());
    dlg->Button(14)->click();
    EXPECT_FALSE(dlg->ShapePanel()->isVisible());
    dlg->Button(14)->click();
    dlg->Button(13)->click();
    EXPECT_FALSE(dlg->ShapePanel()->isVisible());
    EXPECT_TRUE(dlg->EraserPanel()->isVisible());
    // Over a slide show the pen panel first switches the show's pointer.
    dlg->Shape().SlideShowLayout = true;
    modules.Clear();
    dlg->Button(33)->click();
    EXPECT_EQ(Noted(), (Calls{"tavPPT_Func 2"}));
    EXPECT_TRUE(dlg->PanelWindow(Panel::PPTPen)->isVisible());
    EXPECT_FALSE(dlg->EraserPanel()->isVisible());
    modules.Clear();
    dlg->Button(33)->click();
    EXPECT_TRUE(Noted().empty());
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
        dlg->Shape().ToolbarMode = toolbar::Expanded;
        dlg->Button(2)->click();
        EXPECT_EQ(dlg->Shape().ToolbarMode, c.mode) << c.value;
        dlg->Button(50)->click();
        if (c.mode == 1) {
            EXPECT_EQ(dlg->Shape().ToolbarMode, 0);
        }
    }
    TavSection.WriteString(QStringLiteral("tray"), QString());
}

TEST_F(DispatchTest, ExitAsksFirst)
{
    answerYes = false;
    dlg->Button(3)->click();
    EXPECT_EQ(Noted(), (Calls{"tavDraw_ClickTavDlg", "ask 是否退出程序？"}));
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
    } cases[] = {{false, 0, "tavRecord_SetHwnd null 0 0"},
                 {true, 0, "tavRecord_SetHwnd show 2 0"},
                 {false, 2, "tavRecord_SetHwnd show 2 0"}};
    for (const auto& c : cases) {
        dlg->Shape().SlideShowLayout = c.layout;
        dlg->Control().events.SetShow({static_cast<SlideShowKind>(c.kind), kShow});
        modules.boardShown = true;
        modules.Clear();
        dlg->Control().board.ShowDesk();
        EXPECT_EQ(Noted(), (Calls{c.target, "tavDraw_Show 0"})) << c.layout << c.kind;
    }
}

// Board control: when a page and a desktop picture are made, and the desk button.
TEST_F(DispatchTest, AnnotationPageOnlyWhenTheBoardWasHidden)
{
    dlg->ShowBoard();
    const Calls open = {"tavCamera_TempHideCamera", "tavPlayer_TempHideVideo",    "tavDraw_SetBoardState 1",
                        "tavDraw_BoardFunc 5",      "tavDraw_SetBgImg <desktop>", "tavRecord_SetHwnd board 1 0",
                        "tavDraw_Show 1",           "tavCamera_TempReshowCamera", "tavPlayer_TempReshowVideo"};
    EXPECT_EQ(Noted(), open);
    EXPECT_TRUE(dlg->Control().board.BoardShownOnce());
    EXPECT_EQ(dlg->Control().board.BoardState(), 1);
    const QString first = dlg->Control().board.LastDesktopPicture();
    modules.Clear();
    dlg->ShowBoard();
    EXPECT_EQ(Noted(), (Calls{"tavRecord_SetHwnd board 1 0", "tavDraw_Show 1"}));
    modules.boardShown = false;
    modules.Clear();
    dlg->ShowBoard();
    EXPECT_EQ(Noted(), open);
    if (!first.isEmpty()) {
        EXPECT_NE(dlg->Control().board.LastDesktopPicture(), first);
    }
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(DispatchTest, WhiteboardFirstPageOnce)
{
    const std::string r = "tavRecord_SetHwnd board 1 0";
    dlg->Control().board.ShowWhiteBoard();
    EXPECT_EQ(Noted(),
              (Calls{"tavDraw_SetBoardState 0", "tavDraw_BoardFunc 5", r, "tavDraw_Show 1", "tavDraw_SetPenWidth 2",
                     "tavDraw_SetPenColor 000000", r, "tavDraw_Show 1", "tavDraw_SetPenStyle 1"}));
    EXPECT_EQ(dlg->Control().board.BoardState(), 0);
    modules.boardShown = false;
    modules.Clear();
    dlg->Control().board.ShowWhiteBoard();
    EXPECT_EQ(Noted(), (Calls{"tavDraw_SetBoardState 0", r, "tavDraw_Show 1", "tavDraw_SetPenWidth 2",
                              "tavDraw_SetPenColor 000000", r, "tavDraw_Show 1", "tavDraw_SetPenStyle 1"}));
    // Opened over a shown board: the list changes, the tool does not.
    modules.Clear();
    dlg->Control().board.ShowWhiteBoard();
    EXPECT_EQ(Noted(), (Calls{"tavDraw_SetBoardState 0", r, "tavDraw_Show 1"}));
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
        {0, true, false, 0, {"tavDraw_ClickTavDlg", "tavRecord_SetHwnd null 0 0", "tavDraw_Show 0"}, 1},
        {0, true, false, 1, {"tavDraw_ClickTavDlg", "tavRecord_SetHwnd show 2 0", "tavDraw_Show 0"}, 1},
        {0, false, false, 0, {"tavDraw_ClickTavDlg"}, 0},
        {1, false, false, 0, {"tavDraw_ClickTavDlg", "tavDraw_Show 1"}, 0},
        {1, true, false, 0, {"tavDraw_ClickTavDlg"}, 1},
        {2, true, true, 0, {"tavDraw_ClickTavDlg", "tavRecord_SetHwnd null 0 0", "tavDraw_Show 0"}, 2},
        {2, true, true, 2, {"tavDraw_ClickTavDlg", "tavRecord_SetHwnd show 2 0", "tavDraw_Show 0"}, 2},
        {2, true, false, 0, {"tavDraw_ClickTavDlg"}, 2},
    };
    for (const DeskCase& c : cases) {
        SCOPED_TRACE("tavDraw_SetBoardState " + std::to_string(c.state) + " shown " + std::to_string(c.shown));
        dlg->Button(23)->state = c.state;
        dlg->Control().board.SetWhiteboardFromShow(c.fromShow);
        dlg->Control().events.SetShow({static_cast<SlideShowKind>(c.showKind), kShow});
        modules.boardShown = c.shown;
        modules.Clear();
        dlg->Button(23)->click();
        EXPECT_EQ(Noted(), c.want);
        EXPECT_EQ(dlg->Button(23)->state, c.newState);
        if (c.state == 2 && c.fromShow) {
            EXPECT_FALSE(dlg->Control().board.WhiteboardFromShow());
        }
    }
}

TEST_F(DispatchTest, WhiteboardFromTheSlideShowOffersTheWayBack)
{
    dlg->Shape().SlideShowLayout = true;
    dlg->Button(22)->click();
    EXPECT_TRUE(dlg->Control().board.WhiteboardFromShow());
    EXPECT_FALSE(dlg->Shape().SlideShowLayout);
    EXPECT_EQ(dlg->Button(23)->state, 2);
    EXPECT_EQ(Noted().front(), "tavDraw_SetBoardState 0");
    // The pencil's ShowBoard keeps the "back to the show" picture.
    EXPECT_EQ(dlg->Button(23)->state, 2);
}

TEST_F(DispatchTest, PreviousPageBringsTheBoardBackOnlyAfterItWasShown)
{
    dlg->Button(10)->click();
    EXPECT_EQ(Noted(), (Calls{"tavDraw_ClickTavDlg"}));
    dlg->ShowBoard();
    dlg->Button(23)->click(); // to the desk
    EXPECT_EQ(dlg->Button(23)->state, 1);
    modules.Clear();
    dlg->Button(10)->click();
    EXPECT_EQ(Noted(), (Calls{"tavDraw_ClickTavDlg", "tavDraw_SetBoardState 1", "tavDraw_Show 1"}));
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
        dlg->Shape().ToolbarMode = toolbar::Tray;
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
