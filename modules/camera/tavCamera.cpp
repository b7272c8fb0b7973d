/*
 * Exposes the camera windows and the document camera as C functions over process-wide state: the
 * list from Cameras() and one Gpy object. tavCamera_Init has to succeed first; until then the
 * calls that open, close or release do nothing. Opening a camera refreshes the device list,
 * chooses a device, places a new window and hands it to the list.
 */
#include <QGuiApplication>
#include <QScreen>

#include <cstring>

#include "CallerTokens.h"
#include "Camera.h"
#include "CameraGlobals.h"
#include "CameraGeometry.h"
#include "CameraPrompt.h"
#include "Gpy.h"
#include "LogWriter.h"
#include "tavCameraApi.h"

namespace {
bool gInitialised = false;
Gpy* gGpy = nullptr;

QSize ScreenSize()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1280, 720);
}
} // namespace

extern "C" {

int tavCamera_Init(const char* token)
{
    if (!token || std::strcmp(token, tav_token::kCamera) != 0)
        return 1;
    if (gInitialised)
        return 0;
    LogFileName = QStringLiteral("tavCamera.log");
    const QSize s = ScreenSize();
    // The first window takes a fifth of the screen each way: 1920 x 1080 gives 384 x 216.
    Cameras().nextRect = RECT{0, 0, s.width() / 5, s.height() / 5};
    gGpy = new Gpy(Cameras());
    gInitialised = true;
    return 0;
}

HWND tavCamera_SetMainHwnd(HWND hwnd)
{
    if (gInitialised)
        SetCameraMainWindow(hwnd);
    return CameraMainWindow();
}

void tavCamera_Release()
{
    if (!gInitialised)
        return;
    Cameras().ReleaseAll();
    if (gGpy) {
        plat::SendMessage(gGpy->Hwnd(), plat::WM_CLOSE, 0, 0);
        // Even a dialog that refused to close lets go of its camera.
        gGpy->StopCapture();
        delete gGpy;
        gGpy = nullptr;
    }
}

void tavCamera_OpenCamera()
{
    if (!gInitialised)
        return;
    CameraList& list = Cameras();
    list.Refresh(ListCameraInputs());
    const int device = list.Choose();
    if (device < 0) {
        camera_prompt::Box(nullptr, QStringLiteral("没有摄像头可用"), QStringLiteral("提示"));
        return;
    }
    // Pruned before the cascade, so windows already closed do not push the new one further along.
    const int count = list.PruneClosed();
    auto* window = new Camera(list);
    const QSize s = ScreenSize();
    const RECT r = camera_geometry::Cascade(list.nextRect, count, s.width(), s.height());
    window->setGeometry(r.left, r.top, r.Width(), r.Height());
    window->Open(device);
    // Added even when Open() failed: such a window has closed itself, and a later PruneClosed()
    // deletes it.
    list.Add(window);
}

void tavCamera_CloseAllCamera()
{
    if (gInitialised)
        Cameras().CloseAll();
}

void tavCamera_OpenGpy()
{
    if (!gInitialised || !gGpy)
        return;
    // The camera windows let go of their devices first, so the document camera can take one of
    // them.
    Cameras().CloseAll();
    gGpy->Open();
}

void tavCamera_TempHideCamera()
{
    Cameras().TempHide();
}

void tavCamera_TempReshowCamera()
{
    Cameras().TempReshow();
}

} // extern "C"
