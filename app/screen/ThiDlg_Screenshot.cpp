/*
 * Freezes the screen in an image when the dialog is created and lets the mouse cut a rectangle out
 * of it. Press, move and release share anchor_, the corner that stays put, and the selection spans
 * from there to the cursor; the release rounds the size and brings up the buttons. HitTest and
 * paintEvent both place the buttons with ButtonRect, so what is drawn is what reacts. Keys and
 * buttons end in Finish, which writes the file and sets the result. The full-screen shot shares
 * the grab and the folder but needs no dialog.
 */
#include "ThiDlg_Screenshot.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "ModuleFacade.h"
#include "FileDialogs.h"
#include "PathUtil.h"
#include "Skin.h"

namespace {
QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Takes two opposite corners in either order, so a drag up or to the left still gives left <=
// right and top <= bottom.
RECT Span(QPoint a, QPoint b)
{
    return RECT{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

QImage GrabScreen()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->grabWindow(0).toImage() : QImage();
}
} // namespace

ThiDlg_Screenshot::ThiDlg_Screenshot(ModuleFacade& modules) : QDialog(nullptr), modules_(modules)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Grabbed before the dialog is shown, or it would appear in its own picture.
    screen = GrabScreen();
    QScreen* s = QGuiApplication::primaryScreen();
    setGeometry(s ? s->geometry() : QRect(0, 0, 1920, 1080));
    // Without tracking, Qt sends moves only while a button is held, and the cursor shape would not
    // change on hovering.
    setMouseTracking(true);
}

QString ThiDlg_Screenshot::MediaShotDir()
{
    return GetExeDir() + QStringLiteral("media/截屏/");
}

RECT ThiDlg_Screenshot::FinishSelection(RECT r)
{
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // Rounds down to even: a width of 101 becomes 100.
    r.right = r.left + (w - w % 2);
    r.bottom = r.top + (h - h % 2);
    // An odd start gets one more pixel so that the end is even: a selection 50 wide from 101 ends
    // at 182.
    if (r.right - r.left < 80)
        r.right = r.left + 80 + (r.left % 2 != 0 ? 1 : 0);
    if (r.bottom - r.top < 80)
        r.bottom = r.top + 80 + (r.top % 2 != 0 ? 1 : 0);
    return r;
}

RECT ThiDlg_Screenshot::ButtonRect(const RECT& sel, int k, int screenHeight)
{
    // For a right edge at 500 the buttons start at 430, 450 and 470, so the third ends 10 pixels
    // inside the edge.
    const int left = sel.right - 70 + 20 * k;
    // The buttons move inside the selection when there is no room below. On a 1080 high screen a
    // bottom of 1048 puts them at 1058, a bottom of 1049 at 1019.
    const int top = sel.bottom + 32 > screenHeight ? sel.bottom - 30 : sel.bottom + 10;
    return RECT{left, top, left + 20, top + 20};
}

// Gives 0 to 3 for the corners clockwise from the top left, 4 to 6 for the buttons and -1 for
// neither. Corners are tested first and win where a button overlaps them.
int ThiDlg_Screenshot::HitTest(QPoint p) const
{
    if (!hasSelection)
        return -1;
    const QPoint corners[4] = {{selection.left, selection.top},
                               {selection.right, selection.top},
                               {selection.right, selection.bottom},
                               {selection.left, selection.bottom}};
    for (int i = 0; i < 4; ++i)
        if (QRect(corners[i] - QPoint(8, 8), QSize(16, 16)).contains(p))
            return i;
    if (!showButtons_)
        return -1;
    for (int k = 0; k < 3; ++k) {
        // The save button exists in mode 1 alone, as in paintEvent; without this an undrawn button
        // would react.
        if (k == 2 && mode != 1)
            break;
        if (ToQRect(ButtonRect(selection, k, height())).contains(p))
            return 4 + k;
    }
    return -1;
}

void ThiDlg_Screenshot::SaveScreenshot()
{
    QDir().mkpath(MediaShotDir());
    savedPath = MediaShotDir() + NewGuidString() + QStringLiteral(".jpg");
    // An empty savedPath is the sign that no file was written; Finish relies on it.
    if (!SaveDCRectToFile(screen, savedPath, selection.left, selection.top, selection.right, selection.bottom))
        savedPath.clear();
}

void ThiDlg_Screenshot::Finish(int choice)
{
    // Also true for a selection that has no width or height yet, which has nothing to write.
    const bool empty = !hasSelection || selection.right - selection.left < 1 || selection.bottom - selection.top < 1;
    if (choice == Cancelled || empty) {
        result = Cancelled;
        reject();
        return;
    }
    SaveScreenshot();
    // Only a confirmed shot whose file exists is handed on; SaveChosen just leaves its path in
    // savedPath.
    if (choice == Confirmed && !savedPath.isEmpty())
        modules_.tavDraw_SetCopyImg(savedPath);
    result = choice;
    accept();
}

void ThiDlg_Screenshot::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        Finish(Cancelled);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter counts only once the mouse is released and the buttons show; it then takes the
        // choice that belongs to the mode.
        if (hasSelection && showButtons_)
            Finish(mode == 1 ? SaveChosen : Confirmed);
        return;
    }
    QDialog::keyPressEvent(e);
}

void ThiDlg_Screenshot::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    const int hit = HitTest(p);
    if (hit >= 4) {
        // Hits 4, 5 and 6 become 0, 1 and 2, the values of Result.
        Finish(hit - 4);
        return;
    }
    anchor_ = p;
    if (hit >= 0) {
        const QPoint corners[4] = {{selection.left, selection.top},
                                   {selection.right, selection.top},
                                   {selection.right, selection.bottom},
                                   {selection.left, selection.bottom}};
        // The corner opposite the grabbed one stays fixed: grabbing 1, top right, gives (1 + 2) %
        // 4 = 3, bottom left. This needs the same clockwise order as in HitTest.
        anchor_ = corners[(hit + 2) % 4];
    } else {
        selection = Span(p, p);
    }
    selecting_ = true;
    hasSelection = true;
    // The buttons neither show nor react until the release has settled the size.
    showButtons_ = false;
    update();
}

void ThiDlg_Screenshot::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (selecting_) {
        selection = Span(p, anchor_);
        update();
        setCursor(Qt::SizeAllCursor);
        return;
    }
    const int hit = HitTest(p);
    setCursor(hit >= 4 ? Qt::PointingHandCursor : hit >= 0 ? Qt::SizeAllCursor : Qt::CrossCursor);
}

void ThiDlg_Screenshot::mouseReleaseEvent(QMouseEvent* e)
{
    // Ignores other mouse buttons and a release whose press did not start a selection.
    if (!selecting_ || e->button() != Qt::LeftButton)
        return;
    // A plain click on an even position, away from corners and buttons, becomes an 80 x 80
    // selection here.
    selection = FinishSelection(Span(e->position().toPoint(), anchor_));
    selecting_ = false;
    showButtons_ = true;
    update();
}

void ThiDlg_Screenshot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, screen);
    if (!hasSelection)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 0, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(ToQRect(selection));
    const QPoint corners[4] = {{selection.left, selection.top},
                               {selection.right, selection.top},
                               {selection.right, selection.bottom},
                               {selection.left, selection.bottom}};
    for (const QPoint& c : corners)
        p.fillRect(QRect(c - QPoint(8, 8), QSize(16, 16)), QColor(255, 0, 0));
    if (!showButtons_ || !pThiDlgSkin)
        return;
    // The order must match k in ButtonRect and the values of Result: confirm, cancel, save.
    const QString pictures[3] = {pThiDlgSkin->Screenshot_Yes, pThiDlgSkin->Screenshot_No, pThiDlgSkin->Screenshot_Save};
    for (int k = 0; k < (mode == 1 ? 3 : 2); ++k) {
        const RECT r = ButtonRect(selection, k, height());
        p.drawImage(QRect(r.left, r.top, 20, 20), QImage(pictures[k]));
    }
}

QString SaveFullScreenShot()
{
    const QImage shot = GrabScreen();
    // Without a screen to grab, no folder is made and the empty path reports the failure.
    if (shot.isNull())
        return {};
    QDir().mkpath(ThiDlg_Screenshot::MediaShotDir());
    const QString path = ThiDlg_Screenshot::MediaShotDir() + NewGuidString() + QStringLiteral(".jpg");
    if (!SaveDCRectToFile(shot, path, 0, 0, shot.width(), shot.height()))
        return {};
    return path;
}
