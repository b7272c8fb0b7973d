#pragma once
#include <QString>

#include "CameraEventCodes.h"
#include "CameraList.h"
#include "WinTypes.h"

// The module's shared state: the camera list and the window that receives
// its events.
CameraList& Cameras();
HWND CameraMainWindow();
void SetCameraMainWindow(HWND hwnd);
// WM_CAMERA_EVENT to the main window, sent (pointers stay valid during it);
// nothing when there is no main window.
void SendCameraEvent(tav_camera::Event code, LPARAM lp = 0);
// Where the document camera's pictures go: media/高拍仪/ of the program folder.
QString CameraPictureFolder();
