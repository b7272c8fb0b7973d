#pragma once
#include <QString>

#include <string>

#include "WinTypes.h"

// The toolbar's one way into the modules. Every call does nothing (and every
// query answers "no") unless a subclass binds it: LoadedModules forwards to
// the loaded modules, tests note the calls.
class ModuleFacade {
public:
    virtual ~ModuleFacade() = default;

    // Drawing board.
    virtual void DrawSetMainHwnd(HWND) {}
    virtual void DrawGetBoardWindow(HWND*) {}
    virtual void DrawShow(bool) {}
    virtual bool DrawGetShow() { return false; }
    virtual void DrawSetPenStyle(int) {}
    virtual void DrawSetPenWidth(int) {}
    virtual void DrawSetPenColor(COLORREF) {}
    virtual void DrawSetBgColor(COLORREF) {}
    virtual void DrawSetBgImg(QString) {}
    virtual void DrawBoardFunc(int) {}
    virtual void DrawInsertFile(QString, bool) {}
    virtual void DrawSetBoardState(int) {}
    virtual void DrawSetStrengthPtr(int*) {}
    virtual void DrawSetCopyImg(QString) {}
    virtual void DrawClickTavDlg() {}
    virtual void DrawGpyExport(QString) {}
    virtual void DrawDealMessage(MSG*) {}

    // Pens.
    virtual void PenSetMainHwnd(HWND) {}
    virtual void PenSetStrengthPtr(int*) {}
    virtual void PenOpenRFDevice(int*, std::string*) {}
    // False when the export is missing.
    virtual bool PenOpenBTDevice(int*, std::string*) { return false; }

    // Recorder. RecordSetState answers -1 when no recorder is bound.
    virtual void RecordSetMainHwnd(HWND) {}
    virtual void RecordSetHwnd(HWND, int, int) {}
    virtual int RecordSetState(int) { return -1; }
    virtual void RecordSetName(const char*) {}
    virtual void RecordSetFps(int) {}
    virtual void RecordSetZoomFrames(int) {}
    virtual void RecordSetAudioEnable(bool) {}
    virtual void RecordSetVolume(int) {}
    virtual void RecordSetAudioType(int) {}
    virtual void RecordSetRect(RECT, bool) {}
    virtual void RecordRecover() {}
    // False when the recorder cannot tell.
    virtual bool RecordGetRect(RECT*) { return false; }

    // Editing dialogs, in the order of the editing panel's items.
    enum EditTool {
        Cover,
        Dub,
        Delete,
        Cut,
        Merge,
        WaterMark,
        AudioZoom,
        Scale,
        Subtitle,
        Denoise,
        Transcode,
        EditToolCount
    };
    virtual void EditCtrlSetMainHwnd(HWND) {}
    virtual void EditCtrlRun(EditTool) {}

    // Web client.
    virtual void WebSetMainHwnd(HWND) {}
    virtual void WebFeedBack() {}
    virtual void WebLogin() {}
    virtual void WebLogout() {}
    virtual void WebUploadVideo(const char*) {}
    virtual void WebMyVideo() {}
    // Runs on the calling thread (the toolbar's worker).
    virtual void WebStatistics(QString) {}

    // Cameras.
    virtual void CameraSetMainHwnd(HWND) {}
    virtual void CameraOpenCamera() {}
    virtual void CameraCloseAllCamera() {}
    virtual void CameraOpenGpy() {}
    virtual void CameraTempHide() {}
    virtual void CameraTempReshow() {}

    // Slide shows.
    virtual void PPTSetMainHwnd(HWND) {}
    virtual void PPTFunc(int) {}
    virtual void PPTSetColor(COLORREF) {}
    // *kind: 0 no show, 1 or 2 a show runs in the returned window.
    virtual HWND PPTGetHwnd(int* kind)
    {
        *kind = 0;
        return nullptr;
    }

    // Player.
    virtual void PlayerSetMainHwnd(HWND) {}
    virtual void PlayerPlayFile(const char*) {}
    virtual void PlayerTempHide() {}
    virtual void PlayerTempReshow() {}
};
