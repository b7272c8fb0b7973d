/*
 * Looks up a user-interface text by its StringId in a fixed table and hands it out as a QString.
 */
#include "Strings.h"

#include <map>

namespace padhost {

QString Str(int id)
{
    // Built once, on the first call, and only read afterwards. A new StringId needs a row here as
    // well, or its lookup gives a null QString.
    static const std::map<int, const char*> kTexts = {
        {kStrOk, "确定"},
        {kStrCancel, "取消"},
        {kStrApply, "应用"},
        {kStrQuitAsk, "确定退出绘图板驱动吗?"},
        {kStrConnected, "设备已连接"},
        {kStrDisconnected, "设备未连接"},
        {kStrRequireAdmin, "提升权限"},
        {kStrExit, "退出"},
        {kStrLeftButton, "左键"},
        {kStrRightButton, "右键"},
        {kStrMiddleButton, "中键"},
        {kStrNoneButton, "无按键"},
        {kStrPenSetting, "笔设置"},
        {kStrFirstButton, "第一按键"},
        {kStrSecondButton, "第二按键"},
        {kStrScreenSetting, "屏幕设定"},
        {kStrAdvanced, "高级设置"},
        {kStrSimulateMouse, "模拟鼠标"},
        {kStrLeftHand, "左手习惯"},
        {kStrMonitorFormat, "屏幕%1,宽:%2,高:%3"},
        {kStrMain, "主屏幕"},
        {kStrCalibration, "数位屏校准"},
        {kStrHotkeySetting, "热键设置"},
        {kStrWorkScope, "工作区和快捷键"},
        {kStrDisableSoftKey, "禁用软快捷键"},
        {kStrEnableSoftKey, "启用软快捷键"},
        {kStrFullArea, "全范围"},
        {kStrRunning, "程序正在运行"},
        {kStrPressureSensitive, "压力敏感度"},
        {kStrCurrentPressure, "当前压力值"},
        {kStrStartCalibration, "开始校准"},
        {kStrCancelCalibration, "取消校准"},
        {kStrSwitchScreen, "切换屏幕"},
        {kStrRestoreDefault, "恢复出厂设置"},
        {kStrExpressKey, "快捷键"},
        {kStrKeyboardKeys, "键盘按键"},
    };
    // find leaves the table unchanged for an unknown number: 158, for instance, has no row and
    // gives a null QString. The literals are UTF-8 bytes, hence fromUtf8.
    auto it = kTexts.find(id);
    return it == kTexts.end() ? QString() : QString::fromUtf8(it->second);
}

} // namespace padhost
