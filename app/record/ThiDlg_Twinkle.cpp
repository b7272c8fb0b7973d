/*
 * Shows the recording area as a bracket frame and lets the mouse move it. A new area goes through
 * SetArea, which brings it onto the screen, lets the recorder adjust or refuse it in record mode
 * and then stores it. UpdateVisible decides whether the window shows, and UpdateRegion turns the
 * stored area into geometry, mask and repaint. Drags end in SetArea as well, so they obey the same
 * limits, while a timer swaps the colour as long as blinking is set.
 */
#include "ThiDlg_Twinkle.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "ModuleFacade.h"

QSize PrimaryScreenSize()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1920, 1080);
}

ThiDlg_Twinkle::ThiDlg_Twinkle(ModuleFacade& modules) : QWidget(nullptr), modules_(modules)
{
    // The window takes no focus from the program being recorded, and without the window manager
    // nothing decorates it or moves it from the exact coordinates set below.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::X11BypassWindowManagerHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Twinkle"));
    setCursor(Qt::SizeAllCursor);
    const QSize s = PrimaryScreenSize();
    setGeometry(0, 0, s.width(), s.height());
    connect(&timer_, &QTimer::timeout, this, [this]() { OnTimer(); });
}

ThiDlg_Twinkle::~ThiDlg_Twinkle() = default;

void ThiDlg_Twinkle::Init()
{
    setWindowOpacity(252.0 / 255.0);
    // Runs from here on in every mode; OnTimer ignores the ticks while blinking is off.
    timer_.start(1000);
    const QSize s = PrimaryScreenSize();
    SetArea(RECT{0, 0, s.width(), s.height()});
}

bool ThiDlg_Twinkle::KeepOnScreen(RECT& r, int sw, int sh)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    // The size is cut first, so that sw - w below cannot be negative, which std::clamp requires.
    // On a 1920 wide screen an area from 1800 to 2000 keeps its width of 200 and moves to 1720 to
    // 1920.
    const int w = std::min(r.right - r.left, sw);
    const int h = std::min(r.bottom - r.top, sh);
    if (w < kMinWidth || h < kMinHeight)
        return false;
    const int left = std::clamp(r.left, 0, sw - w);
    const int top = std::clamp(r.top, 0, sh - h);
    r = RECT{left, top, left + w, top + h};
    return true;
}

int ThiDlg_Twinkle::SetArea(RECT r)
{
    const QSize s = PrimaryScreenSize();
    if (!KeepOnScreen(r, s.width(), s.height()))
        return 0;
    if (!zoomHidden && recordMode) {
        if (modules_.tavRecord_CheckRect.Bound()) {
            RECT out{};
            modules_.tavRecord_CheckRect(r, &out);
            // An empty answer is a refusal; returning here leaves the old area and frame in place.
            if (out.right - out.left < 1 || out.bottom - out.top < 1)
                return 0;
            // The recorder may have adjusted the area, and the frame must show what is really
            // recorded.
            r = out;
        }
        modules_.tavRecord_SetRect(r, false);
    }
    area = r;
    UpdateVisible();
    // Needed in any case, because UpdateVisible does not touch the shape outside record mode or
    // when it hides the window.
    UpdateRegion();
    return 1;
}

bool ThiDlg_Twinkle::IsFullScreen() const
{
    const QSize s = PrimaryScreenSize();
    return area.right - area.left == s.width() && area.bottom - area.top == s.height();
}

void ThiDlg_Twinkle::EnterRecordMode()
{
    show();
    blinking = true;
    recordMode = true;
    // Comes after recordMode is set, as it returns early without it; it may hide the window again
    // or move the brackets outside the area.
    UpdateVisible();
}

void ThiDlg_Twinkle::LeaveRecordMode()
{
    recordMode = false;
    blinking = false;
    // A blink may have left the frame green.
    frameColor = 0x0000FF;
    UpdateRegion();
}

void ThiDlg_Twinkle::EndRecordMode()
{
    recordMode = false;
    UpdateVisible();
    blinking = false;
}

void ThiDlg_Twinkle::SetZoomHidden(bool hidden)
{
    zoomHidden = hidden;
    UpdateVisible();
}

void ThiDlg_Twinkle::SetHideWhenFullScreen(bool hide)
{
    hideWhenFullScreen = hide;
    UpdateVisible();
}

void ThiDlg_Twinkle::UpdateVisible()
{
    if (zoomHidden) {
        hide();
        return;
    }
    // Outside record mode the window stays shown or hidden as it was.
    if (!recordMode)
        return;
    if (IsFullScreen() && hideWhenFullScreen) {
        hide();
        return;
    }
    show();
    UpdateRegion();
}

QRegion ThiDlg_Twinkle::FrameRegion(int w, int h)
{
    // The arm length comes from the width for both directions. For 400 x 300 it is 100: the cuts
    // leave a ring 4 pixels thick, then drop rows 100 to 199 and columns 100 to 299, so four
    // corners remain. At 400 x 120 the ends cross and rows 20 to 99 go.
    const int q = w / 4;
    // Rectangles with crossed ends are taken with the ends swapped.
    auto rect = [](int l, int t, int r, int b) {
        // A QRect made from two points includes the second one, hence the - 1 to keep right and
        // bottom exclusive as in RECT.
        return QRegion(QRect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r) - 1, std::max(t, b) - 1)));
    };
    QRegion reg = rect(0, 0, w, h);
    reg -= rect(4, 4, w - 4, h - 4);
    reg -= rect(0, q, w, h - q);
    reg -= rect(q, 0, w - q, h);
    return reg;
}

void ThiDlg_Twinkle::UpdateRegion()
{
    int w = area.right - area.left;
    int h = area.bottom - area.top;
    int m = 0;
    const bool full = IsFullScreen();
    // The margin keeps the brackets out of the recorded picture: a 400 x 300 area at (100, 100)
    // gets a 416 x 316 window at (92, 92). A full-screen area has no room for it.
    if (!full && recordMode) {
        w += 16;
        h += 16;
        m = 8;
    }
    frameRegion = FrameRegion(w, h);
    if (full)
        setGeometry(0, 0, w, h);
    else
        setGeometry(area.left - m, area.top - m, w, h);
    setMask(frameRegion.isEmpty() ? QRegion(0, 0, 1, 1) - QRegion(0, 0, 1, 1) : frameRegion);
    PaintFrame();
}

void ThiDlg_Twinkle::PaintFrame()
{
    if (isVisible())
        update();
}

void ThiDlg_Twinkle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A COLORREF keeps red in its low byte, so 0x0000FF is red and 0x00FF00 green.
    const QColor c(frameColor & 0xFF, (frameColor >> 8) & 0xFF, (frameColor >> 16) & 0xFF);
    for (const QRect& r : frameRegion)
        p.fillRect(r, c);
}

void ThiDlg_Twinkle::OnTimer()
{
    if (!blinking)
        return;
    frameColor = frameColor == 0x0000FF ? 0x00FF00 : 0x0000FF;
    PaintFrame();
}

void ThiDlg_Twinkle::DragTo(QPoint p)
{
    RECT r = area;
    r.left += p.x() - lastCursor_.x();
    r.right += p.x() - lastCursor_.x();
    r.top += p.y() - lastCursor_.y();
    r.bottom += p.y() - lastCursor_.y();
    // Moves on even when the area is stopped at a screen edge, so the frame follows at once when
    // the cursor turns back.
    lastCursor_ = p;
    SetArea(r);
}

void ThiDlg_Twinkle::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        dragging_ = true;
        // Global coordinates, because the window itself moves under the cursor during the drag.
        lastCursor_ = e->globalPosition().toPoint();
    }
}

void ThiDlg_Twinkle::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_)
        DragTo(e->globalPosition().toPoint());
}

void ThiDlg_Twinkle::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        DragTo(e->globalPosition().toPoint());
    }
}
