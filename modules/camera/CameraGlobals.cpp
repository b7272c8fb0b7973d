/*
 * Holds the one camera list, built on first use, and the handle that receives camera events. Each
 * send checks the handle again, so a window already destroyed gets nothing.
 */
#include "CameraGlobals.h"

#include "PathUtil.h"
#include "SysMessages.h"

namespace {
HWND gMainWindow = nullptr;
} // namespace

CameraList& Cameras()
{
    static CameraList list;
    return list;
}

HWND CameraMainWindow()
{
    return gMainWindow;
}

void SetCameraMainWindow(HWND hwnd)
{
    gMainWindow = hwnd;
}

void SendCameraEvent(tav_camera::Event code, LPARAM lp)
{
    if (gMainWindow && plat::IsWindow(gMainWindow))
        plat::SendMessage(gMainWindow, WM_CAMERA_EVENT, static_cast<WPARAM>(code), lp);
}

QString CameraPictureFolder()
{
    return GetExeDir() + QStringLiteral("media/高拍仪/");
}
