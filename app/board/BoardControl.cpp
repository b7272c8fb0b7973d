// When and over what the drawing board shows, and what the recorder captures.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include "A_Dlg.h"
#include "CtavDlg.h"
#include "ExModule.h"
#include "ModuleCall.h"
#include "FileDialogs.h"
#include "ImgButton.h"
#include "PathUtil.h"
#include "Skin.h"
#include "ToolbarLayout.h"

namespace {
constexpr int kDeskButton = 23;
constexpr int kSettleMs = 150;

TavDrawLoader& Draw()
{
    return theExModule.tavDrawLoad;
}

void BoardFunc(int code)
{
    Call(Draw().tavDraw_BoardFunc, code);
}

void SetBoardState(int list)
{
    Call(Draw().tavDraw_SetBoardState, list);
}

void ShowBoardWindow(bool show)
{
    Call(Draw().tavDraw_Show, show);
}

void RecordTarget(HWND window, int kind)
{
    Call(theExModule.tavReocrdLoad.tavRecord_SetHwnd, window, kind, 0);
}

// Lets the X server unmap the hidden windows and the windows below repaint
// before the screen is read; bounded.
void LetScreenSettle()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kSettleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

// The desk button's k-th picture (0 desk, 1 back to the board, 2 back to the show).
void CtavDlg::ShowDeskPicture(int k)
{
    if (ImgButton* desk = Button(kDeskButton)) {
        desk->state = k;
        desk->SetImage(desk->Path(k));
    }
}

bool CtavDlg::BoardShown() const
{
    return Draw().tavDraw_GetShow && Draw().tavDraw_GetShow();
}

void CtavDlg::TargetBoard()
{
    SetFrameHideWhenFullScreen(false);
    RecordTarget(BoardWindow, 1);
}

void CtavDlg::ReturnTarget()
{
    if (!SlideShowLayout && SlideShowKind == 0) {
        SetFrameHideWhenFullScreen(true);
        RecordTarget(nullptr, 0);
    } else {
        SetFrameHideWhenFullScreen(false);
        RecordTarget(SlideShowWindow, 2);
    }
}

void CtavDlg::ShowBoard()
{
    if (!WhiteboardFromShow)
        ShowDeskPicture(0);
    BoardShownOnce = true;
    if (BoardShown()) {
        TargetBoard();
        ShowBoardWindow(true);
        // No window manager keeps the toolbar above a raised board.
        raise();
        return;
    }
    const bool frameVisible = RecordFrameVisible();
    auto& camera = theExModule.tavCameraLoad;
    auto& player = theExModule.tavPlayerLoad;
    Call(camera.tavCamera_TempHideCamera);
    Call(player.tavPlayer_TempHideVideo);
    const QString file = GetTempDir() + NewGuidString() + QStringLiteral(".bmp");
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect();
    ClosePanels();
    ShowRecordFrame(false);
    hide();
    LetScreenSettle();
    // A picture that cannot be written still gives a page, without a background.
    if (SaveScreenRectToFile(file, desktop.left(), desktop.top(), desktop.left() + desktop.width(),
                             desktop.top() + desktop.height()))
        LastDesktopPicture = file;
    else
        LastDesktopPicture.clear();
    ShowRecordFrame(frameVisible);
    BoardState = 1;
    SetBoardState(1);
    BoardFunc(5);
    Call(Draw().tavDraw_SetBgImg, file);
    TargetBoard();
    ShowBoardWindow(true);
    if (ToolbarMode != toolbar::Tray) {
        show();
        raise();
    }
    Call(camera.tavCamera_TempReshowCamera);
    Call(player.tavPlayer_TempReshowVideo);
}

void CtavDlg::ShowWhiteBoard()
{
    BoardState = 0;
    SetBoardState(0);
    if (!WhiteboardPageMade) {
        WhiteboardPageMade = true;
        BoardFunc(5);
    }
    const bool wasShown = BoardShown();
    TargetBoard();
    ShowBoardWindow(true);
    raise();
    if (!wasShown)
        SelectPen(0);
}

void CtavDlg::ShowDesk()
{
    if (!BoardShown())
        return;
    ClosePanels();
    ReturnTarget();
    ShowBoardWindow(false);
    ShowDeskPicture(1);
}

void CtavDlg::BackToBoard()
{
    if (BoardShown())
        return;
    ClosePanels();
    ShowBoardWindow(true);
    raise();
    ShowDeskPicture(0);
}

void CtavDlg::BackToSlideShow()
{
    if (!WhiteboardFromShow)
        return;
    WhiteboardFromShow = false;
    ReturnTarget();
    ShowBoardWindow(false);
}

void CtavDlg::OnDeskButton()
{
    ImgButton* desk = Button(kDeskButton);
    switch (desk ? desk->state : 0) {
    case 0:
        ShowDesk();
        break;
    case 1:
        BackToBoard();
        break;
    case 2:
        BackToSlideShow();
        break;
    default:
        break;
    }
}

void CtavDlg::OnWhiteBoardButton()
{
    // The button command has already dropped the board's selection.
    if (SlideShowLayout)
        OnWhiteBoardFromShow();
    else
        ShowWhiteBoard();
}

void CtavDlg::OnWhiteBoardFromShow()
{
    WhiteboardFromShow = true;
    ShowDeskPicture(2);
    SlideShowLayout = false;
    Layout();
    ShowWhiteBoard();
}

void CtavDlg::PreviousPage()
{
    if (BoardShown()) {
        BoardFunc(2);
        return;
    }
    if (!BoardShownOnce)
        return;
    BoardState = 1;
    SetBoardState(1);
    ShowBoardWindow(true);
    raise();
    ShowDeskPicture(0);
}
