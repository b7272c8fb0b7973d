/*
 * Numbers the interface texts and declares the lookup that turns a number into its text.
 */
#pragma once
#include <QString>

// The service's user-interface texts by their string number (Chinese).
namespace padhost {

// The values are written out because the numbering has gaps: 158 to 199 and 204 to 299 are free.
// Str() keys its table by these values.
enum StringId {
    kStrOk = 128,
    kStrCancel = 129,
    kStrApply = 130,
    kStrQuitAsk = 131,
    kStrConnected = 132,
    kStrDisconnected = 133,
    kStrRequireAdmin = 134,
    kStrExit = 135,
    kStrLeftButton = 136,
    kStrRightButton = 137,
    kStrMiddleButton = 138,
    kStrNoneButton = 139,
    kStrPenSetting = 140,
    kStrFirstButton = 141,
    kStrSecondButton = 142,
    kStrScreenSetting = 143,
    kStrAdvanced = 144,
    kStrSimulateMouse = 145,
    kStrLeftHand = 146,
    // Its text has three places to fill: %1 the screen, %2 the width, %3 the height.
    kStrMonitorFormat = 147,
    kStrMain = 148,
    kStrCalibration = 149,
    kStrHotkeySetting = 150,
    kStrWorkScope = 151,
    kStrDisableSoftKey = 152,
    kStrEnableSoftKey = 153,
    kStrFullArea = 154,
    kStrRunning = 155,
    kStrPressureSensitive = 156,
    kStrCurrentPressure = 157,
    kStrStartCalibration = 200,
    kStrCancelCalibration = 201,
    kStrSwitchScreen = 202,
    kStrRestoreDefault = 203,
    kStrExpressKey = 300,
    kStrKeyboardKeys = 301,
};

QString Str(int id);

} // namespace padhost
