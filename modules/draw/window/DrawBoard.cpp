/*
 * Joins the drawing logic, the composed picture and the window system: mouse events go to core_,
 * which can reach the board through the BoardHost calls, and paints copy from canvas_. Changes
 * collect in pending_; one that erases waits for the next paint or PagePicture(), where
 * FlushErase() applies it to the canvas, while progress of the current node is composed at once.
 * The core is held by reference and still called in the destructor, so it must outlive the board.
 */
#include "DrawBoard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "BoardCursors.h"
#include "CTextSetDlg.h"
#include "Node_Text.h"
#include "x11/NativeWindow.h"
#include "BoardGlobals.h"

DrawBoard::DrawBoard(BoardCore& core) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), core_(core)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves are wanted without a pressed button too; Qt sends them only with tracking on.
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("DrawBoard"));
    core_.SetHost(this);
    FitScreen();
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen*) { FitScreen(); });
    setCursor(CursorForStyle(core_.Style()));
    // The recorder finds the board's picture through its X11 window.
    plat::x11::SetNativeWindow(Hwnd(), static_cast<std::uint32_t>(winId()));
    // Texts are edited on the board, and the text bar talks to it.
    Node_Text::SetTextParent(this, Hwnd());
}

DrawBoard::~DrawBoard()
{
    // The handle is still needed for this call, so it comes before DetachHandle().
    plat::x11::SetNativeWindow(Hwnd(), 0);
    Node_Text::SetTextParent(nullptr, nullptr);
    DetachHandle();
    core_.SetHost(nullptr);
}

void DrawBoard::WatchScreen(QScreen* screen)
{
    if (screen == screen_)
        return;
    // The old screen's signals are cut first, or its size changes would still refit the board.
    if (screen_)
        disconnect(screen_, nullptr, this, nullptr);
    screen_ = screen;
    if (screen_)
        connect(screen_, &QScreen::geometryChanged, this, [this](const QRect&) { FitScreen(); });
}

void DrawBoard::FitScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    WatchScreen(screen);
    const QRect g = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    SetBoardScreenSize(g.size());
    setGeometry(g);
    canvas_.Resize(g.size());
    Invalidate(Repaint::Of(Repaint::All));
}

LRESULT DrawBoard::WindowProc(UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case plat::WM_CLOSE:
        core_.FreeAll();
        hide();
        return 0;
    case WM_TEXTFONT_CHANGED:
        // Only the bar's own font description is taken.
        if (wp && wp == reinterpret_cast<WPARAM>(&Node_Text::Bar()->CurrentFont()))
            core_.TextFontChanged(Node_Text::Bar()->CurrentFont());
        return 0;
    case WM_TEXTCOLOR_CHANGED:
        core_.TextColorChanged(static_cast<COLORREF>(wp));
        return 0;
    default:
        return 0;
    }
}

void DrawBoard::Capture()
{
    if (isVisible() && QWidget::mouseGrabber() != this)
        grabMouse();
}

void DrawBoard::ReleaseCapture()
{
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void DrawBoard::StyleChanged(int style)
{
    setCursor(CursorForStyle(style));
}

void DrawBoard::Invalidate(const Repaint& r)
{
    pending_ |= r;
    // An erasing change stays in pending_, so even a small change that follows takes this way
    // until FlushErase() has run.
    if (pending_.Erases()) {
        update();
        return;
    }
    // Only the node being drawn moved on: compose it now, show what changed.
    pending_ = Repaint();
    const QRect dirty = canvas_.ComposeCurrent(core_.Current());
    if (!dirty.isEmpty())
        update(dirty);
}

const QImage* DrawBoard::PagePicture()
{
    const QRect changed = FlushErase();
    // The flush leaves nothing for a later paint to apply, so the changed area is put on screen
    // from here.
    if (!changed.isEmpty())
        update(changed);
    return &canvas_.Page();
}

QRect DrawBoard::FlushErase()
{
    if (!pending_.Erases())
        return {};
    const Repaint r = pending_;
    // Cleared before Apply(), so that a change reported while it runs is kept and not wiped.
    pending_ = Repaint();
    return canvas_.Apply(core_, r);
}

void DrawBoard::paintEvent(QPaintEvent* e)
{
    // Applied before the copy below, or the window would show the old frame.
    const QRect changed = FlushErase();
    QPainter p(this);
    const QRect r = e->rect() | changed;
    p.drawImage(r.topLeft(), canvas_.Frame(), r);
}

void DrawBoard::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        core_.OnLButtonDown(e->position().toPoint().x(), e->position().toPoint().y());
}

void DrawBoard::mouseMoveEvent(QMouseEvent* e)
{
    core_.OnMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}

void DrawBoard::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        core_.OnLButtonUp(e->position().toPoint().x(), e->position().toPoint().y());
}

void DrawBoard::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt delivers the second press of a double click here in place of mousePressEvent(), so the
    // core gets no OnLButtonDown() from it.
    if (e->button() == Qt::LeftButton)
        core_.OnLButtonDblClk(e->position().toPoint().x(), e->position().toPoint().y());
}
