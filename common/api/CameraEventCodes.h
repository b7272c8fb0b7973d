#pragma once

namespace tav_camera {

// WM_CAMERA_EVENT's wParam: what the camera module tells the program. The
// message is sent, so what lParam points to stays valid during the call.
enum Event : int {
    kGpyClosed = 1,      // the document camera was closed
    kPickArea = 2,       // the document camera wants a recording area
    kPictureArea = 3,    // its picture area moved; lParam RECT* in screen pixels
    kAreaQuery = 4,      // lParam RECT* to fill with the recording frame's area
    kExported = 5,       // lParam QString* the path of the exported picture
    kRecordStart = 6,    // the document camera's record button: start,
    kRecordPause = 7,    // pause
    kRecordResume = 8,   // and resume
    kRecordStop = 9,     // its stop button
    kCameraCreated = 10, // a camera window; lParam the window
    kCameraActivated = 11,
    kCameraClosed = 12,
};

} // namespace tav_camera
