#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BoardNumbers.h"
#include "ConfigSection.h"
#include "DispatchParts.h"
#include "ImgButton.h"
#include "LoginStates.h"
#include "ModuleEvents.h"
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

// The module events with only the parts they call: the board, which
// follows the events' show, the recording with its frame and panel, and the
// panel dispatch, over the toolbar's stand-in with the real panels. The
// stand-in's window takes the modules' messages.
struct EventParts {
    // The two members need each other: the events take references to parts not built yet, so their
    // constructor may store these but not use them, while DispatchParts gets a Show() that already
    // exists.
    explicit EventParts(NotedModules& m)
        : events(parts.view, m, parts.shape, parts.board, parts.record, parts.panels), parts(m, &events.Show())
    {
        using Handler = plat::LRESULT (ModuleEvents::*)(plat::WPARAM, plat::LPARAM);
        // The init-capture h copies the handler for its own message. The lambdas also hold this,
        // so an EventParts must stay where it was built; the fixture keeps it behind a unique_ptr.
        for (const auto& [msg, handler] : std::initializer_list<std::pair<plat::UINT, Handler>>{
                 {WM_CAMERA_EVENT, &ModuleEvents::OnCameraEvent},
                 {WM_PLAYER_EVENT, &ModuleEvents::OnPlayerEvent},
                 {WM_BOARD_CLICKED, &ModuleEvents::OnBoardClicked},
                 {WM_LOGIN_STATE, &ModuleEvents::OnLoginState},
                 {WM_SLIDESHOW_STATE, &ModuleEvents::OnSlideShowState}})
            parts.view.window.on[msg] = [this, h = handler](plat::WPARAM wp, plat::LPARAM lp) {
                return (events.*h)(wp, lp);
            };
        parts.InitRecording();
        // 0x4242 is 16962 in decimal, the number the export test expects in its log.
        parts.board.SetBoardWindow(FakeWindow(0x4242));
    }

    ModuleEvents events; // first: the board follows its show
    DispatchParts parts;
};

class ModuleEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::App<QApplication>();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        // Closes a recording prompt with a rejection from its own event loop; without an answer a
        // modal dialog would hold up the test.
        record_prompt::SetDialogHook(
            [](QDialog* d) { QTimer::singleShot(0, d, [d]() { d->done(QDialog::Rejected); }); });
        p = std::make_unique<EventParts>(modules);
        // Building the parts may already log calls; a test starts from an empty log.
        modules.Clear();
    }
    void TearDown() override
    {
        p.reset();
        record_prompt::SetDialogHook({});
        CreateSkins();
    }
    plat::LRESULT Send(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp = 0)
    {
        return plat::SendMessage(p->parts.view.window.Hwnd(), msg, wp, lp);
    }
    Calls calls() const { return modules.Calls(); }

    // Declared before p so that it outlives the parts that refer to it.
    NotedModules modules;
    std::unique_ptr<EventParts> p;
};

// Camera codes 10 to 12 fill places 0 to 2 of list 4, and player codes 1 to 3 the same places of
// list 5, so code 11 gives place 1. Codes just outside these ranges make no call, and the message
// still returns 0.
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
    ThiDlg_Twinkle* frame = p->parts.recordWindows.Frame();
    RECT r{100, 120, 500, 420};
    Send(WM_CAMERA_EVENT, 3, reinterpret_cast<plat::LPARAM>(&r));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->area, r);
    RECT inverted{500, 420, 100, 120};
    Send(WM_CAMERA_EVENT, 3, reinterpret_cast<plat::LPARAM>(&inverted));
    EXPECT_EQ(frame->area, r) << "an inverted rectangle is refused";
    // Codes 3, 4 and 5 with a null pointer change nothing. Code 4 below then writes the frame's
    // area into the sender's rectangle and still gives r.
    Send(WM_CAMERA_EVENT, 3, 0);
    Send(WM_CAMERA_EVENT, 4, 0);
    Send(WM_CAMERA_EVENT, 5, 0);
    RECT out{};
    Send(WM_CAMERA_EVENT, 4, reinterpret_cast<plat::LPARAM>(&out));
    EXPECT_EQ(out, r);
    EXPECT_TRUE(calls().empty());

    // Closed: the frame goes, the toolbar comes back unless it is in the tray.
    p->parts.view.Hide();
    Send(WM_CAMERA_EVENT, 1);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(p->parts.view.IsShown());
    p->parts.view.Hide();
    p->parts.shape.ToolbarMode = toolbar::Tray;
    Send(WM_CAMERA_EVENT, 1);
    EXPECT_FALSE(p->parts.view.IsShown());
}

TEST_F(ModuleEventsTest, DocumentCameraExportOpensTheBoardWithThePensKind)
{
    modules.boardShown = true;
    SecDlg_Pen* pen = &p->parts.view.pen;
    // Kinds count from 1 and the arrays from 0, so kind 2 reads width and colour at index 1.
    pen->currentKind = 2;
    pen->kindWidths[1] = 14;
    pen->kindColors[1] = 0x00FFFF;
    const QString path = QStringLiteral("/tmp/拍照 1.jpg");
    Send(WM_CAMERA_EVENT, 5, reinterpret_cast<plat::LPARAM>(&path));
    // The whole list is compared, so a missing, extra or swapped call fails. The board first gets
    // its white ground and black pen, then the pen kind's 14 and 00FFFF; the export comes after
    // that and its path keeps the space and the Chinese characters.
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
    EXPECT_EQ(p->parts.panels.CurrentWidth(), 14);
    EXPECT_EQ(p->parts.panels.CurrentColor(), 0x00FFFFu);
}

TEST_F(ModuleEventsTest, RecordingFromTheDocumentCameraKeepsTheStoredOptions)
{
    QTemporaryDir dir;
    const QString saved = SetIniPath;
    SetIniPath = dir.filePath(QStringLiteral("set.ini"));
    RecordSection.WriteRecordOptions(true, 15, 3, 1, false, 37);
    ThiDlg_Record* panel = p->parts.recordWindows.Panel();
    // The options must still be unloaded here, or the test would not show that the message itself
    // loads them. The values read back are those written above: volume 37, type 1, sound off.
    ASSERT_FALSE(panel->optionsLoaded);
    Send(WM_CAMERA_EVENT, 6);
    EXPECT_TRUE(panel->optionsLoaded);
    EXPECT_EQ(panel->audio_volume, 37);
    RecordOptions o;
    RecordSection.ReadRecordOptions(o);
    EXPECT_EQ(o.audio_volume, 37);
    EXPECT_EQ(o.audiotype, 1);
    EXPECT_FALSE(o.audio_enable);
    EXPECT_FALSE(p->parts.view.IsShown());
    SetIniPath = saved;
}

TEST_F(ModuleEventsTest, BoardClickClosesPanelsAndLoginSetsTheWebEntry)
{
    p->parts.view.PlacePanel(Panel::Pen, p->parts.shape.ExpandedRect);
    ASSERT_TRUE(p->parts.view.PanelShown(Panel::Pen));
    modules.Clear();
    // A click code other than the left press leaves the panel open.
    Send(WM_BOARD_CLICKED, tav_board::kLeftPress + 1);
    EXPECT_TRUE(p->parts.view.PanelShown(Panel::Pen));
    Send(WM_BOARD_CLICKED, tav_board::kLeftPress);
    EXPECT_FALSE(p->parts.view.PanelShown(Panel::Pen));
    SecDlg_Web* web = &p->parts.view.web;
    // Starting from logged out, the logout message and the unknown state 9 leave the entry alone;
    // only then does the login message change it.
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
    // For a Poll the kind the modules report, for a Message the wParam. The other two steps read
    // neither kind nor window.
    int kind;
    std::uintptr_t window;
    Calls want;
    bool layout;
    int showKind;
};

// Runs the steps on one EventParts without a reset between them; the log alone is emptied, so want
// lists the calls of that step only.
void RunSteps(EventParts& p, NotedModules& m, const std::vector<Step>& steps)
{
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        m.Clear();
        switch (s.what) {
        case Step::Poll:
            m.showKind = s.kind;
            m.showWindow = FakeWindow(s.window);
            p.events.SlideShowTimer();
            break;
        case Step::Message:
            plat::SendMessage(p.parts.view.window.Hwnd(), WM_SLIDESHOW_STATE, s.kind,
                              static_cast<plat::LPARAM>(s.window));
            break;
        case Step::Whiteboard:
            p.parts.board.OnWhiteBoardFromShow();
            break;
        case Step::Back:
            p.parts.board.BackToSlideShow();
            break;
        }
        // Whiteboard and Back steps may make calls too, but their want is not compared; layout and
        // show kind are checked after every step.
        if (s.what == Step::Poll || s.what == Step::Message) {
            EXPECT_EQ(m.Calls(), s.want);
        }
        EXPECT_EQ(p.parts.shape.SlideShowLayout, s.layout);
        EXPECT_EQ(static_cast<int>(p.events.Show().kind), s.showKind);
    }
}

TEST_F(ModuleEventsTest, PollFollowsTheShow)
{
    // A new show switches the layout and gives the recorder its window, 0x501 being 1281. The same
    // window polled again makes no call, a different one only updates the recorder. Kind 7 counts
    // as no show even with a window.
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
    RunSteps(*p, modules, steps);
    EXPECT_EQ(p->events.Show().window, nullptr);
    EXPECT_EQ(p->parts.view.ButtonState(23), 0);
}

TEST_F(ModuleEventsTest, WhiteboardFromTheShowHoldsTheLayoutBack)
{
    modules.boardShown = true;
    // The whiteboard takes the layout away but the show stays known, and polls do not bring the
    // layout back. Back only lifts that hold; the next poll restores the layout with tavPPT_Func
    // alone, as the recorder still has window 0x501. A show that ends under the whiteboard makes
    // no call.
    const std::vector<Step> steps{
        {Step::Poll, kImpress, 0x501, {"tavPPT_Func 8", "tavRecord_SetHwnd #1281 2 0"}, true, kImpress},
        {Step::Whiteboard, 0, 0, {}, false, kImpress},
        {Step::Poll, kImpress, 0x501, {}, false, kImpress},
        {Step::Back, 0, 0, {}, false, kImpress},
        {Step::Poll, kImpress, 0x501, {"tavPPT_Func 8"}, true, kImpress},
        {Step::Whiteboard, 0, 0, {}, false, kImpress},
        {Step::Poll, kNoShow, 0, {}, false, kNoShow},
    };
    RunSteps(*p, modules, steps);
    EXPECT_EQ(p->parts.view.ButtonState(23), 0) << "the desk button no longer leads back to the show";
    EXPECT_FALSE(p->parts.board.WhiteboardFromShow());
}

TEST_F(ModuleEventsTest, SlideShowMessageAgainstThePoll)
{
    // A message names the window to the recorder before tavPPT_Func, the poll after it. Inside the
    // layout the message changes the kind but not the noted window: the poll with 0x601 stays
    // silent although 0x602 came in between. Codes 4 and 0 do nothing.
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
    RunSteps(*p, modules, steps);
}

TEST_F(ModuleEventsTest, KeyPressesReachTheBoardOnlyWhileItIsShown)
{
    // As the toolbar does: the filter watches every object of the program.
    QWidget target;
    BoardKeyFilter filter(modules, &target);
    qApp->installEventFilter(&filter);
    auto press = [&](int key, Qt::KeyboardModifiers mods, unsigned long time) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        e.setTimestamp(time);
        QCoreApplication::sendEvent(&target, &e);
        // The releases pass the filter as well; the count of two below shows that only presses
        // reach the board.
        QKeyEvent up(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(&target, &up);
    };
    press(Qt::Key_V, Qt::ControlModifier, 1);
    EXPECT_TRUE(modules.keys.empty());
    modules.boardShown = true;
    press(Qt::Key_V, Qt::ControlModifier, 2);
    press(Qt::Key_Escape, Qt::NoModifier, 3);
    ASSERT_EQ(modules.keys.size(), 2u);
    // The board gets Windows values: 0x0100 is WM_KEYDOWN, letters use their capital's code, and
    // 0x1B is the Escape key.
    EXPECT_EQ(modules.keys[0].message, 0x0100u);
    EXPECT_EQ(modules.keys[0].wParam, static_cast<plat::WPARAM>('V'));
    EXPECT_EQ(modules.keys[1].wParam, 0x1Bu);
    modules.boardShown = false;
    press(Qt::Key_V, Qt::ControlModifier, 4);
    EXPECT_EQ(modules.keys.size(), 2u);
}

} // namespace
