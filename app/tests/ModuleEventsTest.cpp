#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardNumbers.h"
#include "ConfigSection.h"
#include "CtavDlg.h"
#include "ImgButton.h"
#include "LoginStates.h"
#include "NotedToolbarTest.h"
#include "RecordPrompt.h"
#include "SecDlg_Pen.h"
#include "SecDlg_Web.h"
#include "Skin.h"
#include "SysMessages.h"
#include "tests/support/QtApp.h"
#include "ThiDlg_Record.h"
#include "ThiDlg_Twinkle.h"

// The toolbar's handling of the modules' messages, against modules that
// note their calls.
namespace {
using Calls = std::vector<std::string>;

class ModuleEventsTest : public NotedToolbarTest {
protected:
    plat::LRESULT Send(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp = 0)
    {
        return plat::SendMessage(dlg->Hwnd(), msg, wp, lp);
    }
};

TEST_F(ModuleEventsTest, CameraWindowsAndPlayersReachTheRecordersLists)
{
    struct Case {
        plat::UINT msg;
        plat::WPARAM code;
        Calls want;
    } const cases[] = {
        {WM_CAMERA_EVENT, 10, {"tavRecord_SetHwnd #77 4 0"}},
        {WM_CAMERA_EVENT, 11, {"tavRecord_SetHwnd #77 4 1"}},
        {WM_CAMERA_EVENT, 12, {"tavRecord_SetHwnd #77 4 2"}},
        {WM_CAMERA_EVENT, 13, {}},
        {WM_CAMERA_EVENT, 0, {}},
        {WM_PLAYER_EVENT, 1, {"tavRecord_SetHwnd #77 5 0"}},
        {WM_PLAYER_EVENT, 2, {"tavRecord_SetHwnd #77 5 1"}},
        {WM_PLAYER_EVENT, 3, {"tavRecord_SetHwnd #77 5 2"}},
        {WM_PLAYER_EVENT, 0, {}},
        {WM_PLAYER_EVENT, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.msg) + " code " + std::to_string(c.code));
        modules.Clear();
        EXPECT_EQ(Send(c.msg, c.code, 77), 0);
        EXPECT_EQ(calls(), c.want);
    }
}

TEST_F(ModuleEventsTest, DocumentCameraAreaAndExportRectangle)
{
    ThiDlg_Twinkle* frame = dlg->Control().recordWindows.Frame();
    RECT r{100, 120, 500, 420};
    Send(WM_CAMERA_EVENT, 3, reinterpret_cast<plat::LPARAM>(&r));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->area, r);
    RECT inverted{500, 420, 100, 120};
    Send(WM_CAMERA_EVENT, 3, reinterpret_cast<plat::LPARAM>(&inverted));
    EXPECT_EQ(frame->area, r) << "an inverted rectangle is refused";
    Send(WM_CAMERA_EVENT, 3, 0);
    Send(WM_CAMERA_EVENT, 4, 0);
    Send(WM_CAMERA_EVENT, 5, 0);
    RECT out{};
    Send(WM_CAMERA_EVENT, 4, reinterpret_cast<plat::LPARAM>(&out));
    EXPECT_EQ(out, r);
    EXPECT_TRUE(calls().empty());

    // Closed: the frame goes, the toolbar comes back unless it is in the tray.
    dlg->hide();
    Send(WM_CAMERA_EVENT, 1);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(dlg->isVisible());
    dlg->hide();
    dlg->Shape().ToolbarMode = toolbar::Tray;
    Send(WM_CAMERA_EVENT, 1);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(ModuleEventsTest, DocumentCameraExportOpensTheBoardWithThePensKind)
{
    modules.boardShown = true;
    SecDlg_Pen* pen = dlg->PenPanel();
    pen->currentKind = 2;
    pen->kindWidths[1] = 14;
    pen->kindColors[1] = 0x00FFFF;
    const QString path = QStringLiteral("/tmp/拍照 1.jpg");
    Send(WM_CAMERA_EVENT, 5, reinterpret_cast<plat::LPARAM>(&path));
    const Calls want{"tavRecord_SetHwnd #16962 1 0",
                     "tavDraw_Show 1",
                     "tavDraw_SetBgColor FFFFFF",
                     "tavDraw_SetPenColor 000000",
                     "tavDraw_SetPenWidth 14",
                     "tavDraw_SetPenColor 00FFFF",
                     "tavDraw_SetPenWidth 14",
                     "tavDraw_SetPenColor 00FFFF",
                     "tavRecord_SetHwnd #16962 1 0",
                     "tavDraw_Show 1",
                     "tavDraw_SetPenStyle 3",
                     "tavDraw_GpyExport /tmp/拍照 1.jpg",
                     "tavDraw_Show 1"};
    EXPECT_EQ(calls(), want);
    EXPECT_EQ(dlg->Control().panels.CurrentWidth(), 14);
    EXPECT_EQ(dlg->Control().panels.CurrentColor(), 0x00FFFFu);
}

TEST_F(ModuleEventsTest, RecordingFromTheDocumentCameraKeepsTheStoredOptions)
{
    QTemporaryDir dir;
    const QString saved = SetIniPath;
    SetIniPath = dir.filePath(QStringLiteral("set.ini"));
    RecordSection.WriteRecordOptions(true, 15, 3, 1, false, 37);
    ThiDlg_Record* panel = dlg->Control().recordWindows.Panel();
    ASSERT_FALSE(panel->optionsLoaded);
    Send(WM_CAMERA_EVENT, 6);
    EXPECT_TRUE(panel->optionsLoaded);
    EXPECT_EQ(panel->audio_volume, 37);
    RecordOptions o;
    RecordSection.ReadRecordOptions(o);
    EXPECT_EQ(o.audio_volume, 37);
    EXPECT_EQ(o.audiotype, 1);
    EXPECT_FALSE(o.audio_enable);
    EXPECT_FALSE(dlg->isVisible());
    SetIniPath = saved;
}

TEST_F(ModuleEventsTest, BoardClickClosesPanelsAndLoginSetsTheWebEntry)
{
    dlg->PlacePanel(Panel::Pen, dlg->Shape().ExpandedRect);
    ASSERT_TRUE(dlg->PanelShown(Panel::Pen));
    modules.Clear();
    Send(WM_BOARD_CLICKED, tav_board::kLeftPress + 1);
    EXPECT_TRUE(dlg->PanelShown(Panel::Pen));
    Send(WM_BOARD_CLICKED, tav_board::kLeftPress);
    EXPECT_FALSE(dlg->PanelShown(Panel::Pen));
    auto* web = static_cast<SecDlg_Web*>(dlg->PanelWindow(Panel::Web));
    web->SetLoggedIn(false);
    EXPECT_EQ(Send(WM_LOGIN_STATE, tav_web::kLoggedOut), 0);
    EXPECT_EQ(Send(WM_LOGIN_STATE, 9), 0);
    EXPECT_FALSE(web->LoggedIn());
    EXPECT_EQ(Send(WM_LOGIN_STATE, tav_web::kLoggedIn), 0);
    EXPECT_TRUE(web->LoggedIn());
    // Logged out: the logout command resets the entry itself.
    EXPECT_EQ(Send(WM_LOGIN_STATE, tav_web::kLoggedOut), 0);
    EXPECT_TRUE(web->LoggedIn());
    EXPECT_TRUE(calls().empty());
}

// The kinds the slide-show poll reads and the message's wParam.
constexpr int kNoShow = static_cast<int>(SlideShowKind::NoShow);
constexpr int kImpress = static_cast<int>(SlideShowKind::Impress);
constexpr int kWps = static_cast<int>(SlideShowKind::Wps);
using tav_show::kImpressStarted;
using tav_show::kShowEnded;
using tav_show::kWpsStarted;

// One step of a slide-show sequence: a poll (kind, window) or a message.
struct Step {
    enum { Poll, Message, Whiteboard, Back } what;
    int kind;
    std::uintptr_t window;
    Calls want;
    bool layout;
    int showKind;
};

void RunSteps(ModuleEventsTest* t, CtavDlg* dlg, NotedModules& m, const std::vector<Step>& steps)
{
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        m.Clear();
        switch (s.what) {
        case Step::Poll:
            m.showKind = s.kind;
            m.showWindow = FakeWindow(s.window);
            plat::SendMessage(dlg->Hwnd(), plat::WM_TIMER, ModuleEvents::kSlideShowTimer, 0);
            break;
        case Step::Message:
            plat::SendMessage(dlg->Hwnd(), WM_SLIDESHOW_STATE, s.kind, static_cast<plat::LPARAM>(s.window));
            break;
        case Step::Whiteboard:
            dlg->OnCommand(37);
            break;
        case Step::Back:
            dlg->Control().board.BackToSlideShow();
            break;
        }
        if (s.what == Step::Poll || s.what == Step::Message) {
            EXPECT_EQ(m.Calls(), s.want);
        }
        EXPECT_EQ(dlg->Shape().SlideShowLayout, s.layout);
        EXPECT_EQ(static_cast<int>(dlg->Control().events.Show().kind), s.showKind);
    }
    (void)t;
}

TEST_F(ModuleEventsTest, PollFollowsTheShow)
{
    const std::vector<Step> steps{
        {Step::Poll, kNoShow, 0, {}, false, kNoShow},
        {Step::Poll, kImpress, 0x501, {"tavPPT_Func 8", "tavRecord_SetHwnd #1281 2 0"}, true, kImpress},
        {Step::Poll, kImpress, 0x501, {}, true, kImpress},
        // Another show window: the recorder follows it, the layout stays.
        {Step::Poll, kWps, 0x502, {"tavRecord_SetHwnd #1282 2 0"}, true, kWps},
        {Step::Poll, kNoShow, 0, {"tavRecord_SetHwnd null 0 0"}, false, kNoShow},
        {Step::Poll, kNoShow, 0, {}, false, kNoShow},
        {Step::Poll, 7, 0x503, {}, false, kNoShow},
    };
    RunSteps(this, dlg, modules, steps);
    EXPECT_EQ(dlg->Control().events.Show().window, nullptr);
    EXPECT_EQ(dlg->ButtonState(23), 0);
}

TEST_F(ModuleEventsTest, WhiteboardFromTheShowHoldsTheLayoutBack)
{
    modules.boardShown = true;
    const std::vector<Step> steps{
        {Step::Poll, kImpress, 0x501, {"tavPPT_Func 8", "tavRecord_SetHwnd #1281 2 0"}, true, kImpress},
        {Step::Whiteboard, 0, 0, {}, false, kImpress},
        {Step::Poll, kImpress, 0x501, {}, false, kImpress},
        {Step::Back, 0, 0, {}, false, kImpress},
        {Step::Poll, kImpress, 0x501, {"tavPPT_Func 8"}, true, kImpress},
        {Step::Whiteboard, 0, 0, {}, false, kImpress},
        {Step::Poll, kNoShow, 0, {}, false, kNoShow},
    };
    RunSteps(this, dlg, modules, steps);
    EXPECT_EQ(dlg->ButtonState(23), 0) << "the desk button no longer leads back to the show";
    EXPECT_FALSE(dlg->Control().board.WhiteboardFromShow());
}

TEST_F(ModuleEventsTest, SlideShowMessageAgainstThePoll)
{
    const std::vector<Step> steps{
        {Step::Message, kWpsStarted, 0x601, {"tavRecord_SetHwnd #1537 2 0", "tavPPT_Func 8"}, true, kWps},
        // Already in the layout: only the kind follows.
        {Step::Message, kImpressStarted, 0x602, {}, true, kImpress},
        {Step::Poll, kImpress, 0x601, {}, true, kImpress},
        {Step::Message, kShowEnded, 0, {"tavRecord_SetHwnd null 0 0"}, false, kNoShow},
        {Step::Message, 4, 0x601, {}, false, kNoShow},
        {Step::Message, 0, 0, {}, false, kNoShow},
        // The same window again after the end: a new show.
        {Step::Poll, kWps, 0x601, {"tavPPT_Func 8", "tavRecord_SetHwnd #1537 2 0"}, true, kWps},
    };
    RunSteps(this, dlg, modules, steps);
}

TEST_F(ModuleEventsTest, KeyPressesReachTheBoardOnlyWhileItIsShown)
{
    auto press = [&](int key, Qt::KeyboardModifiers mods, unsigned long time) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        e.setTimestamp(time);
        QCoreApplication::sendEvent(dlg, &e);
        QKeyEvent up(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(dlg, &up);
    };
    press(Qt::Key_V, Qt::ControlModifier, 1);
    EXPECT_TRUE(modules.keys.empty());
    modules.boardShown = true;
    press(Qt::Key_V, Qt::ControlModifier, 2);
    press(Qt::Key_Escape, Qt::NoModifier, 3);
    ASSERT_EQ(modules.keys.size(), 2u);
    EXPECT_EQ(modules.keys[0].message, 0x0100u);
    EXPECT_EQ(modules.keys[0].wParam, static_cast<plat::WPARAM>('V'));
    EXPECT_EQ(modules.keys[1].wParam, 0x1Bu);
    modules.boardShown = false;
    press(Qt::Key_V, Qt::ControlModifier, 4);
    EXPECT_EQ(modules.keys.size(), 2u);
}

} // namespace
