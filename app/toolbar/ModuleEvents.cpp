/*
 * Turns reports from the board, web, camera, player and slide-show modules into changes of the
 * toolbar, the record frame and the recorder's window list. Slide shows arrive by two routes, a
 * timer poll and a state message, which share show_ so that the same show window is not targeted
 * twice. Both end a show through ShowEnded, which clears show_. A separate event filter copies key
 * presses to the board as Windows key messages without taking them from their receiver.
 */
#include "ModuleEvents.h"

#include <QCursor>
#include <QKeyEvent>

#include <map>

#include "BoardNumbers.h"
#include "CameraEventCodes.h"
#include "ConfigSection.h"
#include "LoginStates.h"
#include "ModuleFacade.h"
#include "PlayerEventCodes.h"
#include "RecordTargets.h"
#include "SlideShowNumbers.h"
#include "SysMessages.h"
#include "BoardControl.h"
#include "PanelDispatch.h"
#include "RecordControl.h"
#include "ToolbarIds.h"
#include "ToolbarLayout.h"
#include "ToolbarView.h"

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr plat::UINT WM_KEYDOWN = 0x0100;
} // namespace

ModuleEvents::ModuleEvents(ToolbarView& view, ModuleFacade& modules, ToolbarShape& shape, BoardControl& board,
                           RecordControl& record, PanelDispatch& panels)
    : view_(view), modules_(modules), shape_(shape), board_(board), record_(record), panels_(panels)
{
}

plat::LRESULT ModuleEvents::OnBoardClicked(plat::WPARAM wp, plat::LPARAM)
{
    // Other mouse reports from the board leave open panels alone.
    if (wp == tav_board::kLeftPress)
        view_.ClosePanels();
    return 0;
}

plat::LRESULT ModuleEvents::OnLoginState(plat::WPARAM wp, plat::LPARAM)
{
    // Logged out: the logout command resets the web panel itself.
    if (wp == tav_web::kLoggedIn)
        view_.SetWebLoggedIn(true);
    return 0;
}

// Common end of a closed document camera and a finished export. A toolbar in the tray is left
// hidden.
void ModuleEvents::HideFrameShowToolbar()
{
    record_.ShowRecordFrame(false);
    if (!shape_.InTray())
        view_.Show();
}

plat::LRESULT ModuleEvents::OnCameraEvent(plat::WPARAM code, plat::LPARAM lp)
{
    using namespace tav_camera;
    RecordControl& rec = record_;
    switch (code) {
    case kGpyClosed:
        HideFrameShowToolbar();
        break;
    case kPickArea:
        rec.PickRecordArea();
        break;
    case kPictureArea:
        if (lp) {
            // The rectangle is copied out first, because lp points into the sender's memory.
            const RECT r = *reinterpret_cast<const RECT*>(lp);
            // An inverted rectangle is no picture area.
            if (r.right < r.left || r.bottom < r.top)
                break;
            rec.ShowRecordFrame(true);
            rec.SetFrameArea(r);
        }
        break;
    case kAreaQuery:
        // The answer is written into the sender's own RECT, so the sender can read it as soon as
        // the message returns.
        if (lp)
            *reinterpret_cast<RECT*>(lp) = rec.FrameArea();
        break;
    case kExported:
        if (lp)
            ExportDone(*reinterpret_cast<const QString*>(lp));
        break;
    case kRecordStart:
    case kRecordPause:
    case kRecordResume:
        // The recording panel writes its options back when it hides: they
        // must be the stored ones, not the panel's start values.
        rec.LoadPanelOptionsOnce();
        rec.RecordButton(true);
        view_.Hide();
        break;
    case kRecordStop: {
        // Read before Hide, since afterwards it would be false each time. The toolbar returns only
        // if it was visible before the stop and is not in the tray.
        const bool wasVisible = view_.IsShown();
        view_.Hide();
        view_.ClosePanels();
        rec.StopRecord();
        if (wasVisible && !shape_.InTray())
            view_.Show();
        break;
    }
    case kCameraCreated:
        modules_.tavRecord_SetHwnd(reinterpret_cast<HWND>(lp), tav_record::kCameras, tav_record::kInsertFront);
        break;
    case kCameraActivated:
        modules_.tavRecord_SetHwnd(reinterpret_cast<HWND>(lp), tav_record::kCameras, tav_record::kMoveFront);
        break;
    case kCameraClosed:
        modules_.tavRecord_SetHwnd(reinterpret_cast<HWND>(lp), tav_record::kCameras, tav_record::kRemove);
        break;
    default:
        break;
    }
    return 0;
}

// Prepares a white board and the pen panel's current pen, then hands the exported picture to the
// board and shows it.
void ModuleEvents::ExportDone(const QString& path)
{
    ModuleFacade& m = modules_;
    HideFrameShowToolbar();
    board_.ShowBoard();
    m.tavDraw_SetBgColor(kWhite);
    panels_.SetPenColor(0);
    const ToolbarView::PenChoice pen = view_.PenPanelChoice();
    panels_.SetPenWidth(pen.width);
    panels_.SetPenColor(pen.color);
    // Kinds count from 1, so kind 1 gives the Pencil item itself and kind 2 the one after it.
    // Going through OnToolPanel also sets the button picture and the pen style, as a choice in the
    // panel would.
    panels_.OnToolPanel(panel_code::Pen, panel_item::Pencil + view_.PenPanelKind() - 1);
    m.tavDraw_GpyExport(path);
    m.tavDraw_Show(true);
}

plat::LRESULT ModuleEvents::OnPlayerEvent(plat::WPARAM code, plat::LPARAM lp)
{
    using namespace tav_player;
    static const std::map<plat::WPARAM, tav_record::ListOp> kOps = {
        {kStarted, tav_record::kInsertFront}, {kActivated, tav_record::kMoveFront}, {kClosed, tav_record::kRemove}};
    const auto it = kOps.find(code);
    // Codes without an entry in the map leave the recorder's list unchanged.
    if (it != kOps.end())
        modules_.tavRecord_SetHwnd(reinterpret_cast<HWND>(lp), tav_record::kPlayers, it->second);
    return 0;
}

void ModuleEvents::EnterSlideShowLayout()
{
    // Set before Layout, so the new arrangement can depend on it.
    shape_.SlideShowLayout = true;
    view_.Layout();
    view_.ClosePanels();
    // A full-screen show covers the toolbar when it opens; the toolbar goes
    // on top and the show, brought forward, directly below it.
    view_.Raise();
    modules_.tavPPT_Func(tav_show::kToFront);
}

// The poll calls this on each tick without a show, so a repeated call must do no harm. Leaving the
// layout and resetting the recorder to the desktop happen once, because SlideShowLayout is cleared
// in that branch.
void ModuleEvents::ShowEnded()
{
    if (shape_.SlideShowLayout) {
        record_.SetFrameHideWhenFullScreen(true);
        modules_.tavRecord_SetHwnd(nullptr, tav_record::kDesktop, 0);
        shape_.SlideShowLayout = false;
        view_.ShowButtonPicture(button::Desk, 1);
        view_.Layout();
        view_.ClosePanels();
    } else if (view_.ButtonState(button::Desk) == 2) {
        view_.ShowButtonPicture(button::Desk, 1);
    }
    board_.SetWhiteboardFromShow(false);
    // The recorder has left the show: a show that starts again in the same
    // window is a new show and is targeted again.
    show_ = SlideShow{};
}

void ModuleEvents::SlideShowTimer()
{
    // Starting from NoShow means that a call which leaves kind untouched is handled as an ended
    // show.
    int kind = static_cast<int>(SlideShowKind::NoShow);
    const HWND show = modules_.tavPPT_GetHwnd(&kind);
    OnSlideShowPoll(static_cast<SlideShowKind>(kind), show);
}

void ModuleEvents::OnSlideShowPoll(SlideShowKind kind, HWND show)
{
    if (kind == SlideShowKind::Impress || kind == SlideShowKind::Wps) {
        // A whiteboard opened from the show keeps its own layout; without this test the next poll
        // would switch back to the show.
        if (!shape_.SlideShowLayout && !board_.WhiteboardFromShow())
            EnterSlideShowLayout();
        // The recorder is targeted again only when the window changes, not on each tick.
        if (show != show_.window) {
            show_.window = show;
            show_.kind = kind;
            record_.SetFrameHideWhenFullScreen(false);
            modules_.tavRecord_SetHwnd(show, tav_record::kSlideShow, 0);
        }
    } else if (kind == SlideShowKind::NoShow) {
        ShowEnded();
    }
}

plat::LRESULT ModuleEvents::OnSlideShowState(plat::WPARAM wp, plat::LPARAM lp)
{
    if (wp == tav_show::kImpressStarted || wp == tav_show::kWpsStarted) {
        if (!shape_.SlideShowLayout && !board_.WhiteboardFromShow()) {
            const HWND show = reinterpret_cast<HWND>(lp);
            // Remembering the window here keeps the next poll from targeting the same show a
            // second time.
            show_.window = show;
            record_.SetFrameHideWhenFullScreen(false);
            modules_.tavRecord_SetHwnd(show, tav_record::kSlideShow, 0);
            EnterSlideShowLayout();
        }
        // The kind is updated even when the layout is already on or the whiteboard covers the
        // show.
        show_.kind = static_cast<SlideShowKind>(wp);
    } else if (wp == tav_show::kShowEnded) {
        ShowEnded();
    }
    return 0;
}

namespace {
// The Windows virtual-key code of a Qt key, for the board's key messages.
plat::WPARAM VirtualKey(int key)
{
    // Qt's codes for A to Z and 0 to 9 equal the Windows ones, so they pass unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<plat::WPARAM>(key);
    // Function keys are consecutive in both sets: F5 is 0x70 + 4, which is 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + static_cast<plat::WPARAM>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        // Keys without a mapping still reach the board, with code 0.
        return 0;
    }
}
} // namespace

BoardKeyFilter::BoardKeyFilter(ModuleFacade& modules, QObject* parent) : QObject(parent), modules_(modules) {}

// Returns false for key presses, so they go on to their receiver after the board has seen them.
bool BoardKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // A press that travels up to the parents is seen once.
    if (event == last_ && key->timestamp() == lastTime_)
        return false;
    last_ = event;
    lastTime_ = key->timestamp();
    if (!modules_.tavDraw_GetShow())
        return false;
    MSG msg;
    msg.message = WM_KEYDOWN;
    msg.wParam = VirtualKey(key->key());
    msg.time = static_cast<std::uint32_t>(key->timestamp());
    const QPoint at = QCursor::pos();
    msg.pt = POINT{at.x(), at.y()};
    modules_.tavDraw_DealMessage(&msg);
    return false;
}
