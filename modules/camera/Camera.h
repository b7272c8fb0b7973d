#pragma once
#include <QWidget>

#include "CameraList.h"
#include "messages/Messages.h"

class CameraPlayer;
class QComboBox;
class QLabel;
class QPushButton;

// A floating camera window: a frameless tool window that takes no focus and
// shows one camera's picture. A right click shows the control strip (device,
// rotate, close) for two seconds; the window is moved by dragging and sized
// by its edges. It reports its creation, activation and closing to the main
// window, whose recorder composites it by its X11 window.
class Camera : public QWidget, public plat::MsgTarget, public CameraWindow {
    Q_OBJECT
public:
    explicit Camera(CameraList& list);
    ~Camera() override;

    // Opens the device and shows the window; false (the window closed, no
    // report) when it cannot be opened.
    bool Open(int device);

    bool IsClosed() const override { return closed_; }
    void CloseWindow() override;
    void ReleaseWindow() override;
    void SetShown(bool shown) override;

    // The device box's choice k (a position among the usable devices).
    void OnDeviceChosen(int k);
    void OnRotate();
    void ToggleStrip();

    CameraPlayer* View() const { return view_; }
    QComboBox* DeviceBox() const { return deviceBox_; }
    bool StripShown() const { return stripShown_; }
    int CurrentZone() const { return zone_; }

    LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Layout(bool show);
    void FillDeviceBox();
    void SelectDevice(int device);
    void OnInputLost(int device);

    CameraList& list_;
    CameraPlayer* view_;
    QLabel* label_;
    QComboBox* deviceBox_;
    QPushButton* rotateButton_;
    QPushButton* closeButton_;
    bool stripShown_ = false;
    bool stripTimer_ = false;
    bool dragging_ = false;
    RECT dragStart_;
    QPoint pressPoint_;
    int zone_ = 500;
    bool closed_ = false;
    int device_ = -1;
};
