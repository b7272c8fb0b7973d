#pragma once
// Small pieces shared by the board's tests: mouse events sent straight to a
// widget, a look for ink in a picture, and the program's window that hears
// the board's clicks.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QRect>
#include <QWidget>

#include "BoardNumbers.h"
#include "SysMessages.h"

inline void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Whether any pixel of the area is other than white.
inline bool Ink(const QImage& img, QRect area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// The program's window that WM_BOARD_CLICKED goes to; it counts the presses.
class Toolbar : public plat::MsgTarget {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM) override
    {
        if (msg == WM_BOARD_CLICKED && wp == tav_board::kLeftPress)
            ++clicks;
        return 0;
    }
    int clicks = 0;
};
