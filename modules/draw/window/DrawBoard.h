#pragma once
#include <QWidget>

#include "BoardCanvas.h"
#include "BoardCore.h"
#include "WinTypes.h"

class QScreen;

// The board window: a frameless window over the whole primary screen that
// shows the frame picture and hands mouse input to the board's logic. It is
// a message target, so the program can close it with WM_CLOSE.
class DrawBoard : public QWidget, public plat::MsgTarget, public BoardHost {
public:
    explicit DrawBoard(BoardCore& core);
    ~DrawBoard() override;

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    // BoardHost
    void Capture() override;
    void ReleaseCapture() override;
    void Invalidate(const Repaint& r) override;
    bool IsBoardVisible() const override { return isVisible(); }
    void StyleChanged(int style) override;
    const QImage* PagePicture() override;

    // Paints a pending change of the page now (a paint does the same).
    QRect FlushErase();
    // Follows the primary screen's size.
    void FitScreen();

    BoardCanvas& Canvas() { return canvas_; }
    BoardCore& Core() { return core_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void WatchScreen(QScreen* screen);

    BoardCore& core_;
    BoardCanvas canvas_;
    Repaint pending_ = Repaint::Of(Repaint::All);
    QScreen* screen_ = nullptr;
};
