/*
 * Runs one floating camera window from construction to close. The constructor refreshes the shared
 * device list, builds the strip controls and the player, and announces the window; Open then
 * starts a device. While the window holds a device, device_ and that entry's in-use flag in the
 * list must agree, so opening, switching, losing and closing update both. Mouse presses fix a zone
 * and a start rectangle from which later moves compute the geometry, and a right click toggles the
 * strip through Layout. closed_ only ever turns true: a closed window waits for its list to delete
 * it.
 */
#include "Camera.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "CameraGeometry.h"
#include "CameraGlobals.h"
#include "CameraLog.h"
#include "CameraPlayer.h"
#include "CameraPrompt.h"
#include "PathUtil.h"
#include "x11/NativeWindow.h"

namespace {

constexpr plat::UINT_PTR kStripTimer = 1000;

// The picture is loaded once, on the first call, so the application object must exist by then. The
// hot spot is the centre, for example (16, 16) for a 32 x 32 picture; without the file a stock
// cursor serves.
QCursor MoveCursor()
{
    static const QPixmap picture(GetExeDir() + QStringLiteral("res/tavCamera/MoveCursor.png"));
    if (picture.isNull())
        return QCursor(Qt::SizeAllCursor);
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

} // namespace

Camera::Camera(CameraList& list)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), list_(list)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without tracking, moves arrive only while a button is down and the cursor would not follow
    // the zones.
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("Camera"));
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->geometry().size() : QSize(1280, 720);
    setGeometry(0, 0, s.width() / 5, s.height() / 5);

    label_ = new QLabel(QStringLiteral("设备"), this);
    label_->setGeometry(5, 7, 25, 20);
    deviceBox_ = new QComboBox(this);
    deviceBox_->setGeometry(30, 5, 100, 20);
    rotateButton_ = new QPushButton(QStringLiteral("旋转"), this);
    rotateButton_->setGeometry(135, 7, 40, 20);
    closeButton_ = new QPushButton(QStringLiteral("关闭"), this);
    closeButton_->setGeometry(180, 7, 40, 20);
    for (QWidget* w : {static_cast<QWidget*>(label_), static_cast<QWidget*>(deviceBox_),
                       static_cast<QWidget*>(rotateButton_), static_cast<QWidget*>(closeButton_)}) {
        w->setFocusPolicy(Qt::NoFocus);
        w->hide();
    }
    // activated fires only for a choice by the user, so setCurrentIndex in SelectDevice does not
    // come back into OnDeviceChosen.
    connect(deviceBox_, &QComboBox::activated, this, &Camera::OnDeviceChosen);
    connect(rotateButton_, &QPushButton::clicked, this, &Camera::OnRotate);
    connect(closeButton_, &QPushButton::clicked, this, &Camera::CloseWindow);

    list_.Refresh(ListCameraInputs());
    FillDeviceBox();
    // Layout uses view_, so it must not run before this point. The setGeometry above is harmless
    // because a hidden widget gets its resize event only when it is shown.
    view_ = new CameraPlayer(this);
    connect(view_, &CameraPlayer::inputLost, this, &Camera::OnInputLost);
    Layout(false);
    // The recorder finds the window's picture through its X11 window.
    plat::x11::SetNativeWindow(Hwnd(), static_cast<std::uint32_t>(winId()));
    // Sent last, when the controls, the player and the X11 mapping are in place for whoever
    // handles it.
    SendCameraEvent(tav_camera::kCameraCreated, reinterpret_cast<LPARAM>(Hwnd()));
}

// The timer and the X11 mapping are both keyed by Hwnd(), so they are cleared before DetachHandle.
// view_ is a child widget and is deleted later by the QWidget base.
Camera::~Camera()
{
    plat::KillTimer(Hwnd(), kStripTimer);
    view_->Stop();
    plat::x11::SetNativeWindow(Hwnd(), 0);
    DetachHandle();
}

// Row k of the box must stand for UsableIndex(k), which is why the rows follow the order of
// Usable().
void Camera::FillDeviceBox()
{
    deviceBox_->clear();
    for (int i : list_.Usable())
        deviceBox_->addItem(list_.Devices()[i].name);
}

// A device that is not among the usable ones gives position -1, which leaves the box with no
// selection.
void Camera::SelectDevice(int device)
{
    deviceBox_->setCurrentIndex(list_.UsablePosition(device));
}

bool Camera::Open(int device)
{
    const CameraInput* input = list_.Input(device);
    // 100 is also what the player returns on failure. The player shows its own message then, so
    // only the case without an input prompts below.
    const int r = input ? view_->Open(device, *input) : 100;
    if (r != 0) {
        if (!input)
            camera_prompt::Box(nullptr, QStringLiteral("没有摄像头设备可用"), QStringLiteral("警告"));
        view_->Stop();
        hide();
        closed_ = true;
        return false;
    }
    device_ = device;
    list_.SetInUse(device, true);
    SelectDevice(device);
    show();
    return true;
}

// The closed_ test keeps a second call from reporting twice. The event is sent before any state
// changes, so while it is handled the window still counts as open and holds its device.
void Camera::CloseWindow()
{
    if (closed_)
        return;
    SendCameraEvent(tav_camera::kCameraClosed, reinterpret_cast<LPARAM>(Hwnd()));
    if (device_ >= 0)
        list_.SetInUse(device_, false);
    device_ = -1;
    view_->Stop();
    hide();
    closed_ = true;
    plat::KillTimer(Hwnd(), kStripTimer);
    stripTimer_ = false;
}

void Camera::ReleaseWindow()
{
    view_->Stop();
    if (device_ >= 0)
        list_.SetInUse(device_, false);
    device_ = -1;
    hide();
    closed_ = true;
}

void Camera::SetShown(bool shown)
{
    setVisible(shown);
}

// Maps the row to a device index: with usable devices 0 and 2, k = 1 gives 2. A device that is
// taken, gone or already shown only puts the box back on the current row.
void Camera::OnDeviceChosen(int k)
{
    const int next = list_.UsableIndex(k);
    if (next < 0 || list_.InUse(next) || next == device_) {
        SelectDevice(device_);
        return;
    }
    const int previous = device_;
    // The old device is marked free before the new one is tried, so the fallback below has to mark
    // it in use again.
    if (previous >= 0)
        list_.SetInUse(previous, false);
    const CameraInput* input = list_.Input(next);
    if (input && view_->Open(next, *input) == 0) {
        device_ = next;
        list_.SetInUse(next, true);
        SelectDevice(next);
        return;
    }
    if (!input)
        camera_prompt::Box(nullptr, QStringLiteral("没有摄像头设备可用"), QStringLiteral("警告"));
    // The device that worked a moment ago comes back, or the window goes.
    const CameraInput* back = list_.Input(previous);
    if (previous >= 0 && back && view_->Open(previous, *back) == 0) {
        list_.SetInUse(previous, true);
        SelectDevice(previous);
        return;
    }
    // The device was already marked free above; -1 makes CloseWindow skip that step.
    device_ = -1;
    CloseWindow();
}

// The player has stopped itself before this is called. The window stays open with no device, so
// the user can pick one from the strip, even the same one again.
void Camera::OnInputLost(int device)
{
    CameraLog("camera window lost its device " + std::to_string(device));
    if (device_ >= 0)
        list_.SetInUse(device_, false);
    device_ = -1;
    camera_prompt::Box(nullptr, QStringLiteral("没有摄像头设备可用"), QStringLiteral("警告"));
}

void Camera::OnRotate()
{
    view_->Rotate(true);
}

void Camera::ToggleStrip()
{
    // Dropping the running timer first gives a newly shown strip its full two seconds.
    plat::KillTimer(Hwnd(), kStripTimer);
    stripTimer_ = false;
    Layout(!stripShown_);
    if (stripShown_) {
        plat::SetTimer(Hwnd(), kStripTimer, 2000);
        stripTimer_ = true;
    }
}

// Places the player below the strip, or over the whole window when it is hidden. In a 384 x 216
// window the shown strip leaves the player at y = 30 with a height of 186.
void Camera::Layout(bool show)
{
    stripShown_ = show;
    const int top = show ? camera_geometry::kStripHeight : 0;
    {
        std::lock_guard lock(view_->DrawLock());
        view_->setGeometry(0, top, width(), std::max(0, height() - top));
    }
    for (QWidget* w : {static_cast<QWidget*>(label_), static_cast<QWidget*>(deviceBox_),
                       static_cast<QWidget*>(rotateButton_), static_cast<QWidget*>(closeButton_)})
        w->setVisible(show);
}

LRESULT Camera::WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM)
{
    if (msg == plat::WM_TIMER && wp == kStripTimer) {
        // A strip under the cursor stays until the next right click.
        if (!frameGeometry().contains(QCursor::pos()))
            Layout(false);
        // Killed even if the strip stays, since a timer would otherwise fire again every two
        // seconds.
        plat::KillTimer(Hwnd(), kStripTimer);
        stripTimer_ = false;
    }
    return 0;
}

void Camera::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    const QPoint p = e->position().toPoint();
    zone_ = camera_geometry::ZoneAt(p.x(), p.y(), width(), height(), stripShown_);
    const QRect g = geometry();
    // The right and bottom edges are exclusive: left 100 and width 384 give 484, where
    // QRect::right() would give 483.
    dragStart_ = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    // Kept in screen coordinates, because widget coordinates shift as the window moves under the
    // cursor.
    pressPoint_ = e->globalPosition().toPoint();
    // Clicking brings the window forward: the recorder stacks it on top.
    raise();
    SendCameraEvent(tav_camera::kCameraActivated, reinterpret_cast<LPARAM>(Hwnd()));
}

void Camera::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_) {
        const QPoint d = e->globalPosition().toPoint() - pressPoint_;
        // Computed from the rectangle at the press, not the last one, so an edge held at the
        // minimum size follows the mouse again once it returns.
        const RECT r = camera_geometry::DragRect(dragStart_, zone_, d.x(), d.y());
        setGeometry(r.left, r.top, r.Width(), r.Height());
        list_.nextRect = r;
        Layout(stripShown_);
        return;
    }
    const QPoint p = e->position().toPoint();
    zone_ = camera_geometry::ZoneAt(p.x(), p.y(), width(), height(), stripShown_);
    if (zone_ == camera_geometry::kMove)
        setCursor(MoveCursor());
    else
        setCursor(camera_geometry::CursorFor(zone_));
}

void Camera::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        dragging_ = false;
    else if (e->button() == Qt::RightButton)
        ToggleStrip();
}

void Camera::resizeEvent(QResizeEvent*)
{
    Layout(stripShown_);
}

void Camera::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        SendCameraEvent(tav_camera::kCameraActivated, reinterpret_cast<LPARAM>(Hwnd()));
}

void Camera::keyPressEvent(QKeyEvent* e)
{
    // Escape and Enter do nothing here.
    e->accept();
}
