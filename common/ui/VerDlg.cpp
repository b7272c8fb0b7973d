/*
 * Computes where a panel goes beside its anchor and moves the owner there. Place builds a
 * rectangle from the rows and width, CalcRect shifts it next to the anchor, and KeepPanelOnScreen
 * corrects the result. An anchor without width switches off both steps.
 */
#include "VerDlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

RECT VerDlg::CalcRect(RECT r) const
{
    if (anchor.right - anchor.left <= 0)
        return r;
    int dy = extraTop >= 7 ? anchor.top + extraTop - 3 : anchor.top + 3;
    // With anchor top 200 and bottom 400, a panel 285 high would end at 488, below 397, so its top
    // becomes 400 - 285 - 3 = 112.
    if (anchor.bottom - 3 < r.bottom + dy - r.top)
        dy = r.top + anchor.bottom - r.bottom - 3;
    const int dx = anchor.left + r.left - r.right + 3;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT VerDlg::PlaceRect(RECT r, RECT screen) const
{
    const RECT placed = CalcRect(r);
    if (anchor.right - anchor.left <= 0)
        return placed;
    return KeepPanelOnScreen(placed, anchor, screen);
}

RECT KeepPanelOnScreen(RECT r, RECT anchor, RECT screen)
{
    const int w = r.Width();
    const int h = r.Height();
    if (r.left < screen.left) {
        r.left = anchor.right - 3;
        r.right = r.left + w;
    }
    if (r.right > screen.right) {
        r.right = screen.right;
        r.left = r.right - w;
    }
    // Checked again because the push from the right edge can move a wide panel past the left one;
    // the left edge wins.
    if (r.left < screen.left) {
        r.left = screen.left;
        r.right = r.left + w;
    }
    if (r.bottom > screen.bottom) {
        r.bottom = screen.bottom;
        r.top = r.bottom - h;
    }
    if (r.top < screen.top) {
        r.top = screen.top;
        r.bottom = r.top + h;
    }
    return r;
}

RECT VerDlg::ScreenRect() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen the area is so large that panels are hardly ever pushed back from its right
    // or bottom.
    if (!s)
        return RECT{0, 0, 1 << 20, 1 << 20};
    const QRect g = s->geometry();
    // RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
    // itself, hence the sums.
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void VerDlg::MoveOwner(RECT r)
{
    placeOwner_->setGeometry(r.left, r.top, r.Width(), r.Height());
}

void VerDlg::Place()
{
    MoveOwner(PlaceRect(RECT{0, 0, width + 10, rows * rowHeight + 10}, ScreenRect()));
}
