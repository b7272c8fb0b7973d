/*
 * Moves the drawing board between hidden, desktop notes and whiteboard, and points the recorder at
 * the board, the desktop or the slide show to match. The desk button's picture doubles as state:
 * OnDeskButton reads it back to choose the way out, so a method that changes the view also has to
 * set the right picture. The flag whiteboardFromShow_ marks a whiteboard that was opened from a
 * show, and ShowBoard leaves the picture alone while it is set.
 */
#include "BoardControl.h"

#include <QGuiApplication>
#include <QScreen>

#include "BoardNumbers.h"
#include "FileDialogs.h"
#include "ModuleFacade.h"
#include "RecordTargets.h"
#include "PathUtil.h"
#include "RecordControl.h"
#include "ScreenSettle.h"
#include "ToolbarShape.h"
#include "ToolbarLayout.h"
#include "ToolbarView.h"

namespace {
constexpr int kSettleMs = 150;

// Sets a flag for the life of a scope.
class Busy {
public:
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    // Clearing in the destructor covers every way out of the scope; a flag left set would make
    // ShowBoard return at once from then on.
    ~Busy() { flag_ = false; }

private:
    bool& flag_;
};
} // namespace

BoardControl::BoardControl(ToolbarView& view, ModuleFacade& modules, RecordControl& record, ScreenSettle& settle,
                           ToolbarShape& shape, const SlideShow& show)
    : view_(view), modules_(modules), record_(record), settle_(settle), shape_(shape), show_(show)
{
}

void BoardControl::ShowDeskPicture(int k)
{
    // k counts from 0 and the view's pictures from 1, so k = 2 asks for picture 3.
    view_.ShowButtonPicture(button::Desk, k + 1);
}

void BoardControl::SetBoardState(tav_board::BoardList list)
{
    boardState_ = list;
    modules_.tavDraw_SetBoardState(list);
}

bool BoardControl::BoardShown() const
{
    return modules_.tavDraw_GetShow();
}

void BoardControl::TargetBoard()
{
    record_.SetFrameHideWhenFullScreen(false);
    modules_.tavRecord_SetHwnd(boardWindow_, tav_record::kBoard, 0);
}

void BoardControl::ReturnTarget()
{
    // Both tests are needed: a whiteboard opened from a show has switched SlideShowLayout off
    // while the show can still be running, and the recorder must then go back to the show's
    // window, not to the desktop.
    if (!shape_.SlideShowLayout && show_.kind == SlideShowKind::NoShow) {
        record_.SetFrameHideWhenFullScreen(true);
        modules_.tavRecord_SetHwnd(nullptr, tav_record::kDesktop, 0);
    } else {
        record_.SetFrameHideWhenFullScreen(false);
        modules_.tavRecord_SetHwnd(show_.window, tav_record::kSlideShow, 0);
    }
}

void BoardControl::ShowBoard()
{
    if (opening_)
        return;
    ModuleFacade& m = modules_;
    ToolbarView& v = view_;
    if (!whiteboardFromShow_)
        ShowDeskPicture(0);
    boardShownOnce_ = true;
    if (BoardShown()) {
        TargetBoard();
        m.tavDraw_Show(true);
        // No window manager keeps the toolbar above a raised board.
        v.Raise();
        return;
    }
    Busy busy(opening_);
    // Read before the frame is hidden for the picture, so that a frame that was hidden already
    // stays hidden afterwards.
    const bool frameVisible = record_.RecordFrameVisible();
    m.tavCamera_TempHideCamera();
    m.tavPlayer_TempHideVideo();
    const QString file = GetTempDir() + NewGuidString() + QStringLiteral(".bmp");
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect();
    // Panels, recording frame and toolbar must be off the screen, and the wait over, before the
    // grab, or they would appear in the page's background.
    v.ClosePanels();
    record_.ShowRecordFrame(false);
    v.Hide();
    settle_.Wait(kSettleMs);
    // A picture that cannot be written still gives a page, without a background.
    if (SaveScreenRectToFile(file, desktop.left(), desktop.top(), desktop.left() + desktop.width(),
                             desktop.top() + desktop.height()))
        lastDesktopPicture_ = file;
    else
        lastDesktopPicture_.clear();
    record_.ShowRecordFrame(frameVisible);
    // The list is chosen before the page is appended, since the append call does not say which
    // list it is for.
    SetBoardState(tav_board::kScreenNotes);
    m.tavDraw_BoardFunc(tav_board::kAppendPage);
    m.tavDraw_SetBgImg(file);
    TargetBoard();
    m.tavDraw_Show(true);
    if (!shape_.InTray()) {
        v.Show();
        v.Raise();
    }
    m.tavCamera_TempReshowCamera();
    m.tavPlayer_TempReshowVideo();
}

void BoardControl::ShowWhiteBoard()
{
    SetBoardState(tav_board::kWhiteboard);
    // The whiteboard gets its first page once; later openings show the pages already there.
    if (!whiteboardPageMade_) {
        whiteboardPageMade_ = true;
        modules_.tavDraw_BoardFunc(tav_board::kAppendPage);
    }
    // Sampled before the board is shown, otherwise onWhiteboardOpened would never run.
    const bool wasShown = BoardShown();
    TargetBoard();
    modules_.tavDraw_Show(true);
    view_.Raise();
    if (!wasShown && onWhiteboardOpened)
        onWhiteboardOpened();
}

void BoardControl::ShowDesk()
{
    if (!BoardShown())
        return;
    view_.ClosePanels();
    ReturnTarget();
    modules_.tavDraw_Show(false);
    ShowDeskPicture(1);
}

void BoardControl::BackToBoard()
{
    if (BoardShown())
        return;
    view_.ClosePanels();
    modules_.tavDraw_Show(true);
    view_.Raise();
    ShowDeskPicture(0);
}

void BoardControl::BackToSlideShow()
{
    if (!whiteboardFromShow_)
        return;
    whiteboardFromShow_ = false;
    ReturnTarget();
    modules_.tavDraw_Show(false);
}

void BoardControl::OnDeskButton()
{
    // Indexed by the desk button's state: 0 hides the board, 1 brings it back, 2 returns to the
    // slide show. A negative state counts as 0, and 3 or more does nothing.
    static void (BoardControl::*const kByPicture[])() = {&BoardControl::ShowDesk, &BoardControl::BackToBoard,
                                                         &BoardControl::BackToSlideShow};
    int state = view_.ButtonState(button::Desk);
    if (state < 0)
        state = 0;
    if (state < 3)
        (this->*kByPicture[state])();
}

void BoardControl::OnWhiteBoardButton()
{
    // The button command has already dropped the board's selection.
    if (shape_.SlideShowLayout)
        OnWhiteBoardFromShow();
    else
        ShowWhiteBoard();
}

void BoardControl::OnWhiteBoardFromShow()
{
    whiteboardFromShow_ = true;
    ShowDeskPicture(2);
    // The layout switches to the ordinary one first, so that Layout arranges the toolbar for the
    // whiteboard.
    shape_.SlideShowLayout = false;
    view_.Layout();
    ShowWhiteBoard();
}

void BoardControl::PreviousPage()
{
    if (BoardShown()) {
        modules_.tavDraw_BoardFunc(tav_board::kPreviousPage);
        return;
    }
    // With the board hidden, this brings the notes back without turning a page, and only if
    // ShowBoard has run before; opening the whiteboard alone does not count.
    if (!boardShownOnce_)
        return;
    SetBoardState(tav_board::kScreenNotes);
    modules_.tavDraw_Show(true);
    view_.Raise();
    ShowDeskPicture(0);
}
