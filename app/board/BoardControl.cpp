#include "BoardControl.h"

#include <QGuiApplication>
#include <QScreen>

#include "BoardNumbers.h"
#include "FileDialogs.h"
#include "ModuleFacade.h"
#include "PathUtil.h"
#include "ToolbarControl.h"
#include "ToolbarLayout.h"
#include "ToolbarView.h"

namespace {
constexpr int kSettleMs = 150;

// Sets a flag for the life of a scope.
class Busy {
public:
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }

private:
    bool& flag_;
};
} // namespace

BoardControl::BoardControl(ToolbarControl& t) : t_(t) {}

void BoardControl::ShowDeskPicture(int k)
{
    t_.view.ShowButtonPicture(button::Desk, k + 1);
}

bool BoardControl::BoardShown() const
{
    return t_.modules.tavDraw_GetShow();
}

void BoardControl::TargetBoard()
{
    t_.record.SetFrameHideWhenFullScreen(false);
    t_.modules.tavRecord_SetHwnd(t_.state.BoardWindow, 1, 0);
}

void BoardControl::ReturnTarget()
{
    const ToolbarState& s = t_.state;
    if (!s.SlideShowLayout && s.SlideShowKind == 0) {
        t_.record.SetFrameHideWhenFullScreen(true);
        t_.modules.tavRecord_SetHwnd(nullptr, 0, 0);
    } else {
        t_.record.SetFrameHideWhenFullScreen(false);
        t_.modules.tavRecord_SetHwnd(s.SlideShowWindow, 2, 0);
    }
}

void BoardControl::ShowBoard()
{
    if (opening_)
        return;
    ToolbarState& s = t_.state;
    ModuleFacade& m = t_.modules;
    ToolbarView& v = t_.view;
    if (!s.WhiteboardFromShow)
        ShowDeskPicture(0);
    s.BoardShownOnce = true;
    if (BoardShown()) {
        TargetBoard();
        m.tavDraw_Show(true);
        // No window manager keeps the toolbar above a raised board.
        v.Raise();
        return;
    }
    Busy busy(opening_);
    const bool frameVisible = t_.record.RecordFrameVisible();
    m.tavCamera_TempHideCamera();
    m.tavPlayer_TempHideVideo();
    const QString file = GetTempDir() + NewGuidString() + QStringLiteral(".bmp");
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect();
    v.ClosePanels();
    t_.record.ShowRecordFrame(false);
    v.Hide();
    t_.settle.Wait(kSettleMs);
    // A picture that cannot be written still gives a page, without a background.
    if (SaveScreenRectToFile(file, desktop.left(), desktop.top(), desktop.left() + desktop.width(),
                             desktop.top() + desktop.height()))
        s.LastDesktopPicture = file;
    else
        s.LastDesktopPicture.clear();
    t_.record.ShowRecordFrame(frameVisible);
    s.BoardState = tav_board::kScreenNotes;
    m.tavDraw_SetBoardState(tav_board::kScreenNotes);
    m.tavDraw_BoardFunc(tav_board::kAppendPage);
    m.tavDraw_SetBgImg(file);
    TargetBoard();
    m.tavDraw_Show(true);
    if (s.ToolbarMode != toolbar::Tray) {
        v.Show();
        v.Raise();
    }
    m.tavCamera_TempReshowCamera();
    m.tavPlayer_TempReshowVideo();
}

void BoardControl::ShowWhiteBoard()
{
    ToolbarState& s = t_.state;
    s.BoardState = tav_board::kWhiteboard;
    t_.modules.tavDraw_SetBoardState(tav_board::kWhiteboard);
    if (!s.WhiteboardPageMade) {
        s.WhiteboardPageMade = true;
        t_.modules.tavDraw_BoardFunc(tav_board::kAppendPage);
    }
    const bool wasShown = BoardShown();
    TargetBoard();
    t_.modules.tavDraw_Show(true);
    t_.view.Raise();
    if (!wasShown)
        t_.panels.SelectPen(0);
}

void BoardControl::ShowDesk()
{
    if (!BoardShown())
        return;
    t_.view.ClosePanels();
    ReturnTarget();
    t_.modules.tavDraw_Show(false);
    ShowDeskPicture(1);
}

void BoardControl::BackToBoard()
{
    if (BoardShown())
        return;
    t_.view.ClosePanels();
    t_.modules.tavDraw_Show(true);
    t_.view.Raise();
    ShowDeskPicture(0);
}

void BoardControl::BackToSlideShow()
{
    if (!t_.state.WhiteboardFromShow)
        return;
    t_.state.WhiteboardFromShow = false;
    ReturnTarget();
    t_.modules.tavDraw_Show(false);
}

void BoardControl::OnDeskButton()
{
    static void (BoardControl::*const kByPicture[])() = {&BoardControl::ShowDesk, &BoardControl::BackToBoard,
                                                         &BoardControl::BackToSlideShow};
    int state = t_.view.ButtonState(button::Desk);
    if (state < 0)
        state = 0;
    if (state < 3)
        (this->*kByPicture[state])();
}

void BoardControl::OnWhiteBoardButton()
{
    // The button command has already dropped the board's selection.
    if (t_.state.SlideShowLayout)
        OnWhiteBoardFromShow();
    else
        ShowWhiteBoard();
}

void BoardControl::OnWhiteBoardFromShow()
{
    t_.state.WhiteboardFromShow = true;
    ShowDeskPicture(2);
    t_.state.SlideShowLayout = false;
    t_.view.Layout();
    ShowWhiteBoard();
}

void BoardControl::PreviousPage()
{
    if (BoardShown()) {
        t_.modules.tavDraw_BoardFunc(tav_board::kPreviousPage);
        return;
    }
    if (!t_.state.BoardShownOnce)
        return;
    t_.state.BoardState = tav_board::kScreenNotes;
    t_.modules.tavDraw_SetBoardState(tav_board::kScreenNotes);
    t_.modules.tavDraw_Show(true);
    t_.view.Raise();
    ShowDeskPicture(0);
}
