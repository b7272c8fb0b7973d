#pragma once
#include <string>

// One line in the camera module's log (tavCamera.log in the program folder
// once the module is initialised).
void CameraLog(const std::string& text);
