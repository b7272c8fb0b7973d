/*
 * Passes each facade call on to the matching function pointer in one of ExModule's loaders. The
 * pointer is read at the moment of the call, so a binding made after this object was built is
 * seen. Calls without an answer go through Call, which drops them when the pointer is null; those
 * that return something test the pointer themselves and supply a "no" value. No state is kept here
 * besides the reference to the loaders.
 */
#include "LoadedModules.h"

#include "ExModule.h"
#include "ModuleCall.h"

// Only stores the reference, and no loader is touched yet: this object is itself a member of
// ExModule and is built while that is still under construction.
LoadedModules::LoadedModules(ExModule& modules) : m_(modules) {}

// clang-format off
void LoadedModules::DrawSetMainHwnd(HWND w) { Call(m_.tavDrawLoad.tavDraw_SetMainHwnd, w); }
// Leaves *out as it was when the export is not bound, so the caller has to set it beforehand.
void LoadedModules::DrawGetBoardWindow(HWND* out) { Call(m_.tavDrawLoad.tavDraw_GetDrawBoardHnwd, out); }
void LoadedModules::DrawShow(bool show) { Call(m_.tavDrawLoad.tavDraw_Show, show); }
// The test comes first, so an unbound export counts as a hidden board.
bool LoadedModules::DrawGetShow() { return m_.tavDrawLoad.tavDraw_GetShow && m_.tavDrawLoad.tavDraw_GetShow(); }
void LoadedModules::DrawSetPenStyle(int style) { Call(m_.tavDrawLoad.tavDraw_SetPenStyle, style); }
void LoadedModules::DrawSetPenWidth(int width) { Call(m_.tavDrawLoad.tavDraw_SetPenWidth, width); }
void LoadedModules::DrawSetPenColor(COLORREF color) { Call(m_.tavDrawLoad.tavDraw_SetPenColor, color); }
void LoadedModules::DrawSetBgColor(COLORREF color) { Call(m_.tavDrawLoad.tavDraw_SetBgColor, color); }
void LoadedModules::DrawSetBgImg(QString path) { Call(m_.tavDrawLoad.tavDraw_SetBgImg, path); }
void LoadedModules::DrawBoardFunc(int code) { Call(m_.tavDrawLoad.tavDraw_BoardFunc, code); }
void LoadedModules::DrawInsertFile(QString path, bool deferred) { Call(m_.tavDrawLoad.tavDraw_InsertFile, path, deferred); }
void LoadedModules::DrawSetBoardState(int list) { Call(m_.tavDrawLoad.tavDraw_SetBoardState, list); }
// Hands on the address and not the number behind it.
void LoadedModules::DrawSetStrengthPtr(int* strength) { Call(m_.tavDrawLoad.tavDraw_SetStrengthPtr, strength); }
void LoadedModules::DrawSetCopyImg(QString path) { Call(m_.tavDrawLoad.tavDraw_SetCopyImg, path); }
void LoadedModules::DrawClickTavDlg() { Call(m_.tavDrawLoad.tavDraw_ClickTavDlg); }
void LoadedModules::DrawGpyExport(QString path) { Call(m_.tavDrawLoad.tavDraw_GpyExport, path); }
void LoadedModules::DrawDealMessage(MSG* msg) { Call(m_.tavDrawLoad.tavDraw_DealMessage, msg); }

void LoadedModules::PenSetMainHwnd(HWND w) { Call(m_.tavPenLoad.tavPen_SetMainHwnd, w); }
void LoadedModules::PenSetStrengthPtr(int* strength) { Call(m_.tavPenLoad.tavPen_SetStrengthPtr, strength); }
// With no export bound, neither *result nor *message is written and the caller is not told;
// PenOpenBTDevice reports that case.
void LoadedModules::PenOpenRFDevice(int* result, std::string* message) { Call(m_.tavPenLoad.tavPen_OpenRFDevice, result, message); }
// True means only that the export was called. What came of it is left to the two out parameters,
// which stay untouched on false.
bool LoadedModules::PenOpenBTDevice(int* result, std::string* message)
{
    if (!m_.tavPenLoad.tavPen_OpenBTDevice)
        return false;
    m_.tavPenLoad.tavPen_OpenBTDevice(result, message);
    return true;
}

void LoadedModules::RecordSetMainHwnd(HWND w) { Call(m_.tavReocrdLoad.tavRecord_SetMainHwnd, w); }
void LoadedModules::RecordSetHwnd(HWND window, int kind, int op) { Call(m_.tavReocrdLoad.tavRecord_SetHwnd, window, kind, op); }
int LoadedModules::RecordSetState(int state)
{
    // -1 stands for an unbound recorder; otherwise the export's own answer is passed through
    // unchanged.
    return m_.tavReocrdLoad.tavRecord_Video_SetState ? m_.tavReocrdLoad.tavRecord_Video_SetState(state) : -1;
}
void LoadedModules::RecordSetName(const char* path) { Call(m_.tavReocrdLoad.tavRecord_SetName, path); }
void LoadedModules::RecordSetFps(int fps) { Call(m_.tavReocrdLoad.tavRecord_SetFps, fps); }
void LoadedModules::RecordSetZoomFrames(int frames) { Call(m_.tavReocrdLoad.tavRecord_SetZoomFrames, frames); }
void LoadedModules::RecordSetAudioEnable(bool enable) { Call(m_.tavReocrdLoad.tavRecord_SetAudioEnable, enable); }
void LoadedModules::RecordSetVolume(int volume) { Call(m_.tavReocrdLoad.tavRecord_SetVolume, volume); }
void LoadedModules::RecordSetAudioType(int type) { Call(m_.tavReocrdLoad.tavRecord_SetAudioType, type); }
void LoadedModules::RecordSetRect(RECT r, bool zoom) { Call(m_.tavReocrdLoad.tavRecord_SetRect, r, zoom); }
void LoadedModules::RecordRecover() { Call(m_.tavReocrdLoad.tavRecord_Recover); }
// On false *out is not written, so the caller must not read a rectangle from it.
bool LoadedModules::RecordGetRect(RECT* out)
{
    if (!m_.tavReocrdLoad.tavRecord_GetRect)
        return false;
    m_.tavReocrdLoad.tavRecord_GetRect(out);
    return true;
}

void LoadedModules::EditCtrlSetMainHwnd(HWND w) { Call(m_.tavEditCtrlLoad.tavEditCtrl_SetMainHwnd, w); }
void LoadedModules::EditCtrlRun(EditTool tool)
{
    auto& e = m_.tavEditCtrlLoad;
    using Tool = void();
    // Indexed by EditTool, so the entries must keep the enum's order: Cut is 3 and picks
    // tavEditCtrl_VideoCut. A tool added to the enum before EditToolCount without an entry here
    // leaves the last slot null, which Call ignores. The table is rebuilt on each run because the
    // pointers change when modules are loaded; a static one would keep the values of the first
    // call.
    Tool* const tools[EditToolCount] = {
        e.tavEditCtrl_VideoCover,     e.tavEditCtrl_VideoDub,   e.tavEditCtrl_VideoDelete,
        e.tavEditCtrl_VideoCut,       e.tavEditCtrl_VideoMerge, e.tavEditCtrl_VideoWaterMark,
        e.tavEditCtrl_VideoAudioZoom, e.tavEditCtrl_VideoScale, e.tavEditCtrl_VideoSubtitle,
        e.tavEditCtrl_VideoDenoise,   e.tavEditCtrl_VideoTranscode};
    // Keeps the index within the table. EditToolCount itself is refused too, being one past the
    // last tool.
    if (tool >= 0 && tool < EditToolCount)
        Call(tools[tool]);
}

void LoadedModules::WebSetMainHwnd(HWND w) { Call(m_.tavWebLoad.tavWeb_SetMainHwnd, w); }
void LoadedModules::WebFeedBack() { Call(m_.tavWebLoad.tavWeb_FeedBack); }
void LoadedModules::WebLogin() { Call(m_.tavWebLoad.tavWeb_Login); }
void LoadedModules::WebLogout() { Call(m_.tavWebLoad.tavWeb_Logout); }
// Only the pointer is passed on, no copy of the text is made here, so the string must stay alive
// at least until the call returns.
void LoadedModules::WebUploadVideo(const char* path) { Call(m_.tavWebLoad.tavWeb_UploadVideo, path); }
void LoadedModules::WebMyVideo() { Call(m_.tavWebLoad.tavWeb_MyVideo); }
void LoadedModules::WebStatistics(QString record) { Call(m_.tavWebLoad.tavWeb_Statistics, record); }

void LoadedModules::CameraSetMainHwnd(HWND w) { Call(m_.tavCameraLoad.tavCamera_SetMainHwnd, w); }
void LoadedModules::CameraOpenCamera() { Call(m_.tavCameraLoad.tavCamera_OpenCamera); }
void LoadedModules::CameraCloseAllCamera() { Call(m_.tavCameraLoad.tavCamera_CloseAllCamera); }
void LoadedModules::CameraOpenGpy() { Call(m_.tavCameraLoad.tavCamera_OpenGpy); }
void LoadedModules::CameraTempHide() { Call(m_.tavCameraLoad.tavCamera_TempHideCamera); }
void LoadedModules::CameraTempReshow() { Call(m_.tavCameraLoad.tavCamera_TempReshowCamera); }

void LoadedModules::PPTSetMainHwnd(HWND w) { Call(m_.tavPPTLoad.tavPPT_SetMainHwnd, w); }
void LoadedModules::PPTFunc(int code) { Call(m_.tavPPTLoad.tavPPT_Func, code); }
void LoadedModules::PPTSetColor(COLORREF color) { Call(m_.tavPPTLoad.tavPPT_SetColor, color); }
HWND LoadedModules::PPTGetHwnd(int* kind)
{
    *kind = 0;
    // *kind is set to 0 before this test, so it is defined even when nothing is bound. The pointer
    // itself must not be null, as it is written without a check.
    return m_.tavPPTLoad.tavPPT_GetHwnd ? m_.tavPPTLoad.tavPPT_GetHwnd(kind) : nullptr;
}

void LoadedModules::PlayerSetMainHwnd(HWND w) { Call(m_.tavPlayerLoad.tavPlayer_SetMainHwnd, w); }
// As with WebUploadVideo, the text is not copied on the way.
void LoadedModules::PlayerPlayFile(const char* path) { Call(m_.tavPlayerLoad.tavPlayer_PlayFile, path); }
void LoadedModules::PlayerTempHide() { Call(m_.tavPlayerLoad.tavPlayer_TempHideVideo); }
void LoadedModules::PlayerTempReshow() { Call(m_.tavPlayerLoad.tavPlayer_TempReshowVideo); }
// clang-format on
