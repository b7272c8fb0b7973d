/*
 * Keeps the curtain's place in curtainRect_, in screen pixels, and makes the window follow it. A
 * left press chooses what is dragged and notes the cursor, each move passes the offset to
 * DragCurtain, and an accepted step goes through MoveToRect to the window and its handle
 * rectangles. The release ends the drag, raises the outside windows and emits Dragged.
 */
#include "ThiDlg_Curtain.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "DialogUnits.h"
#include "ScreenToolMath.h"
#include "Skin.h"
#include "x11/WindowList.h"

ThiDlg_Curtain::ThiDlg_Curtain(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("幕布"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button down, which the cursor shapes over the handles need.
    setMouseTracking(true);
    if (pThiDlgSkin) {
        const QString paths[4] = {pThiDlgSkin->Curtain_left, pThiDlgSkin->Curtain_right, pThiDlgSkin->Curtain_top,
                                  pThiDlgSkin->Curtain_bottom};
        for (int i = 0; i < 4; ++i)
            handlePictures_[i].load(paths[i]);
        closePicture_.load(pThiDlgSkin->big_close);
    }
}

void ThiDlg_Curtain::RaiseOutsideWindows()
{
    plat::x11::RaiseVisibleWindows({"HideDlg", "PPTTOOLBAR"});
}

void ThiDlg_Curtain::ShowAt(const RECT& first)
{
    // Later calls ignore `first`, so a curtain that was hidden comes back where it was last
    // dragged.
    const bool created = !placed_;
    if (!placed_) {
        curtainRect_ = first;
        placed_ = true;
    }
    MoveToRect();
    show();
    raise();
    // Has to follow raise(), which would otherwise put the curtain above those windows again.
    if (created)
        RaiseOutsideWindows();
}

void ThiDlg_Curtain::MoveToRect()
{
    setGeometry(curtainRect_.left, curtainRect_.top, curtainRect_.right - curtainRect_.left,
                curtainRect_.bottom - curtainRect_.top);
    LayOut();
}

// Places everything from the current client size. At 800 x 600 the left handle is at (0, 274), 20
// x 52, the top one at (374, 0), 52 x 20, and the close picture at (760, 560). A close picture
// that did not load has size 0 x 0, so no press can hit it.
void ThiDlg_Curtain::LayOut()
{
    const int w = width();
    const int h = height();
    const int mx = w / 2;
    const int my = h / 2;
    handles_[0] = QRect(0, my - 26, 20, 52);
    handles_[1] = QRect(w - 20, my - 26, 20, 52);
    handles_[2] = QRect(mx - 26, 0, 52, 20);
    handles_[3] = QRect(mx - 26, h - 20, 52, 20);
    closeRect_ = QRect(QPoint(w - 40, h - 40), closePicture_.size());
}

void ThiDlg_Curtain::paintEvent(QPaintEvent*)
{
    LayOut();
    QPainter p(this);
    p.fillRect(rect(), ColorOf(0x484848));
    for (int i = 0; i < 4; ++i)
        if (!handlePictures_[i].isNull())
            p.drawImage(handles_[i], handlePictures_[i]);
    if (!closePicture_.isNull())
        p.drawImage(closeRect_.topLeft(), closePicture_);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline extends one pixel past the given width and height, hence the -1 to keep
    // the right and bottom lines visible.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

// Neither Enter nor Esc closes a curtain.
void ThiDlg_Curtain::keyPressEvent(QKeyEvent* e)
{
    e->accept();
}

void ThiDlg_Curtain::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pt = e->position().toPoint();
    if (closeRect_.contains(pt))
        hide();
    dragging_ = true;
    // The order of handles_ matches DragMode from LeftEdge on, so index 0 gives mode 1. A press
    // outside the handles leaves the mode at 0, a move of the whole curtain; this relies on the
    // release resetting it.
    for (int i = 0; i < 4; ++i)
        if (handles_[i].contains(pt)) {
            dragMode_ = i + 1;
            break;
        }
    // Kept in screen coordinates, because the window moves under the cursor during the drag and
    // client coordinates would shift with it.
    last_ = e->globalPosition().toPoint();
}

void ThiDlg_Curtain::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (!dragging_) {
        if (handles_[0].contains(pt) || handles_[1].contains(pt))
            setCursor(Qt::SizeHorCursor);
        else if (handles_[2].contains(pt) || handles_[3].contains(pt))
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    const QPoint p = e->globalPosition().toPoint();
    QSize screen(1920, 1080);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen = s->geometry().size();
    // A refused step leaves last_ alone, so small movements add up: with the cursor 4, 8 and then
    // 11 pixels from the start, the first two do nothing and the third moves by the whole offset.
    if (!screen_tool::DragCurtain(curtainRect_, dragMode_, p.x() - last_.x(), p.y() - last_.y(), screen.width(),
                                  screen.height()))
        return;
    MoveToRect();
    last_ = p;
    update();
}

void ThiDlg_Curtain::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    RaiseOutsideWindows();
    dragMode_ = 0;
    emit Dragged();
}
