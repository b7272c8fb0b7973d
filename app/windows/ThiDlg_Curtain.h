#pragma once
#include <QImage>
#include <QWidget>

#include "WinTypes.h"

// A classroom curtain: an opaque dark-grey window over part of the screen,
// pulled open or closed by the handles in the middle of its edges, moved
// whole from anywhere else, hidden by its close picture. After it is created
// and after every drag, the visible windows named "HideDlg" and "PPTTOOLBAR"
// of other programs are brought to the front again.
class ThiDlg_Curtain : public QWidget {
    Q_OBJECT
public:
    explicit ThiDlg_Curtain(QWidget* parent = nullptr);

    // Shows the curtain; the first time at `first` (screen pixels).
    void ShowAt(const RECT& first);
    const RECT& CurtainRect() const { return curtainRect_; }
    bool Placed() const { return placed_; }
    // Handle rectangles (left, right, top, bottom) and the close picture's,
    // in client pixels, as last painted.
    QRect HandleRect(int i) const { return handles_[i]; }
    QRect CloseRect() const { return closeRect_; }
    static void RaiseOutsideWindows();

signals:
    void Dragged();

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void MoveToRect();
    void LayOut();

    QImage handlePictures_[4];
    QImage closePicture_;
    QRect handles_[4];
    QRect closeRect_;
    RECT curtainRect_{};
    QPoint last_;
    int dragMode_ = 0;
    bool dragging_ = false;
    bool placed_ = false;
};
