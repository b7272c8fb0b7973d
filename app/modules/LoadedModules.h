/*
 * Declares the ModuleFacade subclass that reaches the real modules. Callers hold the base class
 * and get this object from ExModule, which owns it; every override looks up its target through the
 * one stored reference. A new facade call needs an override here, otherwise the base's empty
 * version runs without any error.
 */
#pragma once
#include "ModuleFacade.h"

// A forward declaration is enough for a reference. ExModule holds a LoadedModules by value and
// needs this class complete, so including its header here would make a circle.
class ExModule;

// The facade over the program's loaded modules: each call goes to its export
// when that is bound (the toolbar's tests load modules that bind few).
class LoadedModules : public ModuleFacade {
public:
    explicit LoadedModules(ExModule& modules);

    void DrawSetMainHwnd(HWND w) override;
    void DrawGetBoardWindow(HWND* out) override;
    void DrawShow(bool show) override;
    // False also when the export is not bound.
    bool DrawGetShow() override;
    void DrawSetPenStyle(int style) override;
    void DrawSetPenWidth(int width) override;
    void DrawSetPenColor(COLORREF color) override;
    void DrawSetBgColor(COLORREF color) override;
    void DrawSetBgImg(QString path) override;
    void DrawBoardFunc(int code) override;
    void DrawInsertFile(QString path, bool deferred) override;
    void DrawSetBoardState(int list) override;
    void DrawSetStrengthPtr(int* strength) override;
    void DrawSetCopyImg(QString path) override;
    void DrawClickTavDlg() override;
    void DrawGpyExport(QString path) override;
    void DrawDealMessage(MSG* msg) override;

    void PenSetMainHwnd(HWND w) override;
    void PenSetStrengthPtr(int* strength) override;
    void PenOpenRFDevice(int* result, std::string* message) override;
    // False means that the export is missing, not that opening failed.
    bool PenOpenBTDevice(int* result, std::string* message) override;

    void RecordSetMainHwnd(HWND w) override;
    void RecordSetHwnd(HWND window, int kind, int op) override;
    // -1 when no recorder is bound.
    int RecordSetState(int state) override;
    void RecordSetName(const char* path) override;
    void RecordSetFps(int fps) override;
    void RecordSetZoomFrames(int frames) override;
    void RecordSetAudioEnable(bool enable) override;
    void RecordSetVolume(int volume) override;
    void RecordSetAudioType(int type) override;
    void RecordSetRect(RECT r, bool zoom) override;
    void RecordRecover() override;
    // Fills *out only when it returns true.
    bool RecordGetRect(RECT* out) override;

    void EditCtrlSetMainHwnd(HWND w) override;
    void EditCtrlRun(EditTool tool) override;

    void WebSetMainHwnd(HWND w) override;
    void WebFeedBack() override;
    void WebLogin() override;
    void WebLogout() override;
    void WebUploadVideo(const char* path) override;
    void WebMyVideo() override;
    void WebStatistics(QString record) override;

    void CameraSetMainHwnd(HWND w) override;
    void CameraOpenCamera() override;
    void CameraCloseAllCamera() override;
    void CameraOpenGpy() override;
    void CameraTempHide() override;
    void CameraTempReshow() override;

    void PPTSetMainHwnd(HWND w) override;
    void PPTFunc(int code) override;
    void PPTSetColor(COLORREF color) override;
    // Always sets *kind, to 0 with a null window when the export is not bound.
    HWND PPTGetHwnd(int* kind) override;

    void PlayerSetMainHwnd(HWND w) override;
    void PlayerPlayFile(const char* path) override;
    void PlayerTempHide() override;
    void PlayerTempReshow() override;

private:
    // Not owned. It refers to the object that contains this one, so a copy of a LoadedModules
    // would still point to the original's loaders.
    ExModule& m_;
};
