#pragma once
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "WinTypes.h"

class ModuleFacade;

// The frameless topmost window that marks the recording area with four
// corner brackets. Before a recording they lie on the area's inner edge;
// while recording they lie outside it and blink red and green. Dragging the
// brackets moves the area; in record mode the recorder follows at once.
class ThiDlg_Twinkle : public QWidget {
    Q_OBJECT
public:
    explicit ThiDlg_Twinkle(ModuleFacade& modules);
    ~ThiDlg_Twinkle() override;

    void Init();
    // 1 when the area was taken, 0 when it was refused (nothing changes then).
    int SetArea(RECT r);
    void UpdateVisible();
    void UpdateRegion();
    // Shown and blinking outside the area while recording.
    void EnterRecordMode();
    // A start that did not happen: steady and red on the area's inner edge.
    void LeaveRecordMode();
    // The recording ended: steady, shown as before it.
    void EndRecordMode();
    void SetBlinking(bool on) { blinking = on; }
    void SetZoomHidden(bool hidden);
    void SetHideWhenFullScreen(bool hide);
    void PaintFrame();

    // The area normalised and kept on a screen of that size: moved inside
    // where it fits, cut to the screen where it is larger. False when it is
    // smaller than the recorder accepts (8 x 4 pixels).
    static bool KeepOnScreen(RECT& r, int screenWidth, int screenHeight);
    // The brackets' shape for an area of w x h (window coordinates).
    static QRegion FrameRegion(int w, int h);
    bool IsFullScreen() const;

    bool zoomHidden = false;
    bool recordMode = false;
    bool hideWhenFullScreen = false;
    RECT area{};
    QRegion frameRegion;
    COLORREF frameColor = 0x0000FF;
    bool blinking = false;

    static constexpr int kMinWidth = 8;
    static constexpr int kMinHeight = 4;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    ModuleFacade& modules_;
    void OnTimer();
    void DragTo(QPoint p);

    QTimer timer_;
    bool dragging_ = false;
    QPoint lastCursor_;
};

// The size of the primary screen in pixels.
QSize PrimaryScreenSize();
