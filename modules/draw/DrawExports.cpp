// The module's exports: thin wrappers around the one board.
#include <QApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

#include "BoardGlobals.h"
#include "CallerTokens.h"
#include "DrawBoard.h"
#include "LogWriter.h"
#include "Node_Background.h"
#include "Node_Text.h"
#include "tavDrawApi.h"

namespace {
constexpr UINT kWmKeyDown = 0x0100; // the input message number of a key press

// The board exists from load to unload; its window from Init to Release.
BoardCore& Board()
{
    static BoardCore board;
    return board;
}
DrawBoard* gWindow = nullptr;
bool gInit = false;
bool gReleased = false;

// True from a successful tavDraw_Init until tavDraw_Release. gReleased is never cleared, so a
// later Init cannot open the module again.
bool Open()
{
    return gInit && !gReleased;
}

Node_Background* CurBackground()
{
    BoardPage* page = Board().CurPage();
    return page ? page->BackgroundNode() : nullptr;
}

void RepaintAll()
{
    if (gWindow)
        gWindow->Invalidate(Repaint::Of(Repaint::All));
}
} // namespace

extern "C" {

void tavDraw_Init(const char* token)
{
    if (!token || std::strcmp(token, tav_token::kDraw) != 0)
        return;
    if (!gInit) {
        LogFileName = QStringLiteral("tavDraw.log");
        // Widgets need a QApplication. Without one gWindow stays null and the board runs with no
        // window, which is why the exports test gWindow. A second Init does not try again, because
        // gInit is set either way.
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            gWindow = new DrawBoard(Board());
            gWindow->setCursor(gWindow->cursor());
        }
    }
    gInit = true;
}

void tavDraw_SetMainHwnd(HWND hwnd)
{
    if (Open())
        MainWindow = hwnd;
}

void tavDraw_GetDrawBoardHnwd(HWND* out)
{
    if (Open() && out)
        *out = gWindow ? gWindow->Hwnd() : nullptr;
}

void tavDraw_Show(bool show)
{
    if (!Open())
        return;
    if (gWindow) {
        // The window is fitted and raised only when it was hidden; showing a visible one just
        // activates and focuses it. For show == false the setVisible call below does the hiding.
        if (show && !gWindow->isVisible()) {
            gWindow->FitScreen();
            gWindow->show();
            gWindow->raise();
        }
        if (show) {
            gWindow->activateWindow();
            gWindow->setFocus();
        }
        gWindow->setVisible(show);
    }
    Board().DropSelection();
}

bool tavDraw_GetShow()
{
    return Open() && gWindow && gWindow->isVisible();
}

void tavDraw_SetPenStyle(int style)
{
    if (Open())
        Board().SetType(style);
}

void tavDraw_SetPenWidth(int width)
{
    if (Open())
        Board().SetWidth(width);
}

void tavDraw_SetPenColor(COLORREF color)
{
    if (Open())
        Board().SetColor(color);
}

void tavDraw_SetBgColor(COLORREF color)
{
    if (!Open())
        return;
    if (Node_Background* bg = CurBackground())
        bg->SetColor(color);
    RepaintAll();
}

void tavDraw_SetBgImg(QString path)
{
    // Only gReleased is tested, so unlike the colour this can be set before tavDraw_Init, provided
    // a current page exists.
    if (gReleased)
        return;
    if (Node_Background* bg = CurBackground()) {
        bg->SetString(std::move(path));
        RepaintAll();
    }
}

void tavDraw_GpyExport(QString path)
{
    if (gReleased)
        return;
    // No repaint is asked for here: the overlay appears when the background is next drawn.
    if (Node_Background* bg = CurBackground())
        bg->SetOverlay(std::move(path));
}

void tavDraw_BoardFunc(int code)
{
    if (Open())
        Board().BoardFunc(code);
}

void tavDraw_InsertFile(QString path, bool deferred)
{
    if (Open())
        Board().InsertPicture(path, deferred);
}

void tavDraw_SetBoardState(int list)
{
    if (Open())
        Board().SelectPageList(list);
}

void tavDraw_SetStrengthPtr(int* strength)
{
    if (Open())
        Board().SetStrengthSource(strength);
}

void tavDraw_SetCopyImg(QString path)
{
    if (Open())
        Board().SetCopyImage(std::move(path));
}

void tavDraw_Release()
{
    if (!Open())
        return;
    if (gWindow) {
        // The close message needs a live window handle, so it goes out before the delete. Clearing
        // gWindow then keeps RepaintAll off the deleted window.
        plat::SendMessage(gWindow->Hwnd(), plat::WM_CLOSE, 0, 0);
        delete gWindow;
        gWindow = nullptr;
    } else {
        Board().FreeAll();
    }
    // Nothing acts on the freed board afterwards.
    gReleased = true;
}

void tavDraw_ClickTavDlg()
{
    if (Open())
        Board().DropSelection();
}

void tavDraw_DealMessage(MSG* msg)
{
    // wParam of a key press holds the virtual key code, which for a letter key is its capital, so
    // 'V' matches with or without Shift.
    if (!Open() || !msg || msg->message != kWmKeyDown || msg->wParam != 'V')
        return;
    // The message carries no modifier state, so Ctrl is read from the keyboard at this moment.
    if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier))
        return;
    if (!gWindow || !gWindow->isVisible())
        return;
    // While a text is edited the paste goes into the text only.
    if (Node_Text::EditingText())
        return;
    // pt is the cursor in screen coordinates. With the window's top left at (100, 50), a cursor at
    // (300, 200) pastes at (200, 150).
    const QPoint at = gWindow->mapFromGlobal(QPoint(msg->pt.x, msg->pt.y));
    Board().PasteCopyImage(at.x(), at.y());
}

} // extern "C"
