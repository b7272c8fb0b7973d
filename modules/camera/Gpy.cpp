/*
 * Runs the document camera dialog: it lays out the controls and the picture, opens one camera from
 * the shared list and passes requests to the main program as camera events. device_ and the list's
 * in-use mark belong together: OpenDevice sets both once the view has opened, and Shut,
 * StopCapture and OnInputLost clear both. LayoutView has to follow a change of window size,
 * resolution or rotation, because it computes pictureRect_, which the picture-area events carry by
 * pointer and the export mapping reads. cycle_ holds the recording state, which also decides
 * whether the dialog may close.
 */
#include "Gpy.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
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

struct Resolution {
    int w, h;
};
constexpr Resolution kResolutions[] = {{2048, 1536}, {1600, 1200}, {960, 720}, {800, 600}, {640, 480}};
// An index into kResolutions, whose order is also that of the box: 1 selects 1600 x 1200.
constexpr int kDefaultResolution = 1;

// id is the button's slot in buttons_, so it must stay below 14; slots without a row, such as 11,
// remain null.
struct ButtonRow {
    int id;
    const char* caption;
    int y;
};
constexpr ButtonRow kButtons[] = {{5, "左旋", 165}, {6, "右旋", 200},  {7, "框选", 235},      {8, "全选", 270},
                                  {9, "抓拍", 325}, {10, "导出", 360}, {12, "开始录制", 415}, {13, "停止录制", 450}};

} // namespace

Gpy::Gpy(CameraList& list) : B_Dlg(nullptr, QStringLiteral("实物展台")), list_(list), folder_(CameraPictureFolder())
{
    setWindowTitle(QStringLiteral("实物展台"));
    SetMovable(false);
    deviceLabel_ = new QLabel(QStringLiteral("设备"), this);
    deviceBox_ = new QComboBox(this);
    resolutionLabel_ = new QLabel(QStringLiteral("分辨率"), this);
    resolutionBox_ = new QComboBox(this);
    // Both sides travel in one int: 1600 X 1200 is stored as 1600 * 65536 + 1200 = 104858800, and
    // ApplyResolution splits it again by division and remainder.
    for (const Resolution& r : kResolutions)
        resolutionBox_->addItem(QStringLiteral("%1 X %2").arg(r.w).arg(r.h), r.w * 65536 + r.h);
    resolutionBox_->setCurrentIndex(kDefaultResolution);
    for (const ButtonRow& b : kButtons)
        buttons_[b.id] = new QPushButton(QString::fromUtf8(b.caption), this);
    buttons_[13]->setEnabled(false);
    view_ = new CameraPlayer(this);

    // activated fires for a user's choice only, so the setCurrentIndex calls in this class do not
    // re-enter the handlers.
    connect(deviceBox_, &QComboBox::activated, this, &Gpy::OnDeviceChosen);
    connect(resolutionBox_, &QComboBox::activated, this, &Gpy::OnResolutionChosen);
    connect(buttons_[5], &QPushButton::clicked, this, [this] { OnRotate(true); });
    connect(buttons_[6], &QPushButton::clicked, this, [this] { OnRotate(false); });
    connect(buttons_[7], &QPushButton::clicked, this, &Gpy::OnPick);
    connect(buttons_[8], &QPushButton::clicked, this, &Gpy::SelectAll);
    connect(buttons_[9], &QPushButton::clicked, this, &Gpy::OnSnapshot);
    connect(buttons_[10], &QPushButton::clicked, this, &Gpy::OnExport);
    connect(buttons_[12], &QPushButton::clicked, this, &Gpy::OnRecord);
    connect(buttons_[13], &QPushButton::clicked, this, &Gpy::OnStopRecord);
    connect(view_, &CameraPlayer::inputLost, this, &Gpy::OnInputLost);

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
    // resizeEvent dereferences the labels, boxes, buttons and view, so they must all exist before
    // the window is sized.
    MoveWindow(0, 0, work.x() + work.width(), work.y() + work.height());
    ShowCloseButton(GetExeDir() + QStringLiteral("res/tavCamera/Close.bmp"));
}

Gpy::~Gpy()
{
    view_->Stop();
    // The native window is cleared through Hwnd(), so this comes before the handle is detached.
    plat::x11::SetNativeWindow(Hwnd(), 0);
    DetachHandle();
}

QPushButton* Gpy::Button(int id) const
{
    return id >= 0 && id < 14 ? buttons_[id] : nullptr;
}

void Gpy::resizeEvent(QResizeEvent* e)
{
    B_Dlg::resizeEvent(e);
    const int x = width() - 120;
    deviceLabel_->setGeometry(x, 50, 100, 20);
    deviceBox_->setGeometry(x, 75, 100, 20);
    resolutionLabel_->setGeometry(x, 100, 100, 20);
    resolutionBox_->setGeometry(x, 125, 100, 20);
    for (const ButtonRow& b : kButtons)
        buttons_[b.id]->setGeometry(x, b.y, 100, 35);
    // The right 130 pixels are left to the controls: a 1920 x 1050 dialog gives 10, 30, 1790,
    // 1040.
    pictureArea_ = RECT{10, 30, width() - 130, height() - 10};
    LayoutView();
}

void Gpy::LayoutView()
{
    // Fitted to the turned size, so a quarter turn changes the rectangle even when the window
    // keeps its size.
    pictureRect_ = camera_geometry::LetterBox(pictureArea_, view_->ShownWidth(), view_->ShownHeight());
    std::lock_guard lock(view_->DrawLock());
    view_->setGeometry(pictureRect_.left, pictureRect_.top, pictureRect_.Width(), pictureRect_.Height());
}

void Gpy::FillDeviceBox()
{
    deviceBox_->clear();
    // A row is a position among the usable devices, not a device number; UsableIndex and
    // UsablePosition translate between the two.
    for (int i : list_.Usable())
        deviceBox_->addItem(list_.Devices()[i].name);
}

void Gpy::ActivateMainWindow()
{
    const std::uint32_t xid = plat::x11::NativeWindow(CameraMainWindow());
    // QWidget::find knows only this process's widgets; for another window nothing is activated.
    if (QWidget* main = xid ? QWidget::find(xid) : nullptr)
        main->activateWindow();
}

void Gpy::SelectAll()
{
    SendCameraEvent(tav_camera::kPictureArea, reinterpret_cast<LPARAM>(&pictureRect_));
    ActivateMainWindow();
}

void Gpy::ApplyResolution(bool reopen)
{
    const int data = resolutionBox_->currentData().toInt();
    view_->SetSize(data / 65536, data % 65536, reopen);
}

bool Gpy::OpenDevice(int device)
{
    const CameraInput* input = list_.Input(device);
    if (!input) {
        camera_prompt::Box(nullptr, QStringLiteral("没有摄像头设备可用"), QStringLiteral("警告"));
        return false;
    }
    if (view_->Open(device, *input) != 0)
        return false;
    // Set only after the view has opened, so a failure leaves no mark behind and the caller
    // chooses between closing and falling back.
    device_ = device;
    list_.SetInUse(device, true);
    deviceBox_->setCurrentIndex(list_.UsablePosition(device));
    return true;
}

void Gpy::Open()
{
    SelectAll();
    show();
    raise();
    // The recorder composites the dialog like a camera window.
    plat::x11::SetNativeWindow(Hwnd(), static_cast<std::uint32_t>(winId()));
    // Pairs this event with kCameraClosed in Shut, so calling Open on a dialog already announced
    // does not announce it twice.
    if (!shownToRecorder_) {
        shownToRecorder_ = true;
        SendCameraEvent(tav_camera::kCameraCreated, reinterpret_cast<LPARAM>(Hwnd()));
    }
    // Read before FillDeviceBox clears the box, then looked up as a row of the refreshed list.
    const int remembered = deviceBox_->currentIndex();
    list_.Refresh(ListCameraInputs());
    FillDeviceBox();
    if (list_.Choose() < 0) {
        camera_prompt::Box(nullptr, QStringLiteral("没有摄像头可用"), QStringLiteral("提示"));
        Shut();
        return;
    }
    int device = list_.UsableIndex(remembered);
    // The remembered row may be gone or its camera taken; then a free one is chosen.
    if (device < 0 || list_.InUse(device))
        device = list_.Choose();
    ApplyResolution(false);
    if (!OpenDevice(device)) {
        Shut();
        return;
    }
    LayoutView();
    SelectAll();
}

void Gpy::Shut()
{
    if (device_ >= 0)
        list_.SetInUse(device_, false);
    device_ = -1;
    view_->Stop();
    hide();
    if (shownToRecorder_) {
        shownToRecorder_ = false;
        SendCameraEvent(tav_camera::kCameraClosed, reinterpret_cast<LPARAM>(Hwnd()));
    }
    // Sent on each Shut, even when no kCameraClosed was due.
    SendCameraEvent(tav_camera::kGpyClosed);
}

void Gpy::CloseDlg()
{
    if (cycle_.Recording()) {
        camera_prompt::Box(nullptr, QStringLiteral("正在录制中\n请先停止录制，然后退出高拍仪"), QStringLiteral("提示"));
        return;
    }
    // Already shut, so no second kGpyClosed goes out. A hidden dialog that still has a device goes
    // on to Shut, as after an export.
    if (!isVisible() && device_ < 0)
        return;
    Shut();
}

// Unlike Shut, this neither hides the dialog nor sends events, and a running recording does not
// hold it back.
void Gpy::StopCapture()
{
    view_->Stop();
    if (device_ >= 0)
        list_.SetInUse(device_, false);
    device_ = -1;
}

void Gpy::closeEvent(QCloseEvent* e)
{
    // Qt must not close the window by itself: CloseDlg decides, and may refuse.
    e->ignore();
    CloseDlg();
}

LRESULT Gpy::WindowProc(plat::UINT msg, plat::WPARAM, plat::LPARAM)
{
    if (msg == plat::WM_CLOSE)
        CloseDlg();
    return 0;
}

void Gpy::OnDeviceChosen(int k)
{
    const int next = list_.UsableIndex(k);
    // A row that is invalid, in use or already open changes nothing; the box goes back to the
    // current device.
    if (next < 0 || list_.InUse(next) || next == device_) {
        deviceBox_->setCurrentIndex(list_.UsablePosition(device_));
        return;
    }
    const int previous = device_;
    // The view holds one input, so the old device is released before the next is opened.
    if (previous >= 0)
        list_.SetInUse(previous, false);
    device_ = -1;
    view_->Stop();
    ApplyResolution(false);
    if (OpenDevice(next)) {
        LayoutView();
        SelectAll();
        return;
    }
    // The device that worked a moment ago comes back, or the dialog closes.
    const CameraInput* back = list_.Input(previous);
    if (previous >= 0 && back && view_->Open(previous, *back) == 0) {
        device_ = previous;
        list_.SetInUse(previous, true);
        deviceBox_->setCurrentIndex(list_.UsablePosition(previous));
        LayoutView();
        return;
    }
    Shut();
}

void Gpy::OnResolutionChosen(int)
{
    // Kept aside so that after a failed reopening Shut can still free this device's mark in the
    // list.
    const int device = device_;
    ApplyResolution(true);
    if (device >= 0 && view_->Device() < 0) {
        // The device would not open again at that size.
        device_ = device;
        Shut();
        return;
    }
    LayoutView();
    SendCameraEvent(tav_camera::kPictureArea, reinterpret_cast<LPARAM>(&pictureRect_));
    ActivateMainWindow();
}

void Gpy::OnRotate(bool counterClockwise)
{
    view_->Rotate(counterClockwise);
    // A quarter turn swaps the shown sides, so the rectangle is computed anew before it is sent.
    LayoutView();
    SendCameraEvent(tav_camera::kPictureArea, reinterpret_cast<LPARAM>(&pictureRect_));
    ActivateMainWindow();
}

void Gpy::OnPick()
{
    SendCameraEvent(tav_camera::kPickArea);
}

QString Gpy::NewPicturePath() const
{
    return folder_ + NewGuidString() + QStringLiteral(".jpg");
}

void Gpy::OnSnapshot()
{
    // The picture is first written under a fresh GUID name in the picture folder and stays there
    // even when the save dialog is cancelled.
    const QString path = NewPicturePath();
    if (!view_->Snapshot(path))
        return;
    const QString target = camera_prompt::SaveFile(QStringLiteral("图像"), QStringLiteral("*.jpg"));
    if (target.isEmpty())
        return;
    // QFile::copy refuses to overwrite, so an existing target has to go first.
    if (QFile::exists(target))
        QFile::remove(target);
    if (!QFile::copy(path, target)) {
        CameraLog("cannot copy the snapshot to " + target.toStdString());
        camera_prompt::Box(nullptr, QStringLiteral("保存失败!"), QStringLiteral("提示"));
    }
    ActivateMainWindow();
}

void Gpy::OnExport()
{
    ActivateMainWindow();
    const QString path = NewPicturePath();
    RECT frame{};
    SendCameraEvent(tav_camera::kAreaQuery, reinterpret_cast<LPARAM>(&frame));
    // Maps the frame from the on-screen rectangle to pixels of the turned picture, the units
    // ExportCrop takes.
    const RECT r = camera_geometry::MapToPicture(frame, pictureRect_, view_->ShownWidth(), view_->ShownHeight());
    if (!view_->ExportCrop(r, path))
        return;
    hide();
    // The event carries the address of this local, so it is valid only until the call returns.
    QString done = path;
    SendCameraEvent(tav_camera::kExported, reinterpret_cast<LPARAM>(&done));
    CloseDlg();
}

void Gpy::SetControlsEnabled(bool enabled)
{
    // Ids 5 to 10 are the picture controls; the two recording buttons, 12 and 13, are switched
    // separately.
    for (int id = 5; id <= 10; ++id)
        buttons_[id]->setEnabled(enabled);
    deviceBox_->setEnabled(enabled);
    resolutionBox_->setEnabled(enabled);
}

void Gpy::OnRecord()
{
    SetControlsEnabled(false);
    buttons_[12]->setEnabled(false);
    // Both recording buttons stay disabled while the event is handled, so a click cannot advance
    // the cycle again before this press is finished.
    buttons_[13]->setEnabled(false);
    const tav_camera::Event event = cycle_.Press();
    buttons_[12]->setText(cycle_.Caption());
    SendCameraEvent(event);
    buttons_[13]->setEnabled(cycle_.StopEnabled());
    buttons_[12]->setEnabled(true);
}

void Gpy::OnStopRecord()
{
    // When the cycle does not accept the stop, buttons and caption stay as they are and no event
    // is sent.
    if (!cycle_.Stop())
        return;
    buttons_[13]->setEnabled(false);
    SetControlsEnabled(true);
    buttons_[12]->setText(cycle_.Caption());
    SendCameraEvent(tav_camera::kRecordStop);
}

void Gpy::OnInputLost(int device)
{
    CameraLog("document camera lost its device " + std::to_string(device));
    if (device_ >= 0)
        list_.SetInUse(device_, false);
    // Cleared before the box, which can run a nested event loop. The dialog stays open without a
    // device, so another can be chosen.
    device_ = -1;
    camera_prompt::Box(nullptr, QStringLiteral("没有摄像头设备可用"), QStringLiteral("警告"));
}
