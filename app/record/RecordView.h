#pragma once
#include "WinTypes.h"

// What the recording control asks of the recording frame (the brackets
// around the area) and the recording panel (sizes, source, options).
// RecordWindows is the one in the program; tests give their own.
class RecordView {
public:
    virtual ~RecordView() = default;

    // Makes the frame and the panel; the panel reports to the toolbar window.
    virtual void Create(HWND toolbar) = 0;
    virtual void Release() = 0;

    // The frame. Before a recording its brackets lie on the area's inner
    // edge and stay red; while recording they lie outside it and blink.
    virtual RECT FrameArea() const = 0;
    // False when the area is refused (nothing changes then).
    virtual bool SetFrameArea(const RECT& area) = 0;
    virtual bool FrameShown() const = 0;
    // Shows the frame in the shape of its area.
    virtual void ShowFrame() = 0;
    virtual void HideFrame() = 0;
    virtual void RepaintFrame() = 0;
    // Shown and blinking around the area.
    virtual void EnterRecordMode() = 0;
    // A start that did not happen: steady and red on the area's inner edge.
    virtual void LeaveRecordMode() = 0;
    // The recording ended: steady, shown again as before it.
    virtual void EndRecordMode() = 0;
    virtual void SetBlinking(bool blinking) = 0;
    // Hidden while the recorder zooms; shown again once it is done.
    virtual void SetZoomHidden(bool hidden) = 0;
    // Hidden while its area covers the whole screen (the recording would
    // show it otherwise).
    virtual void SetHideWhenFullScreen(bool hide) = 0;

    // The panel.
    virtual bool PanelShown() const = 0;
    // Reads the stored options and shows the panel.
    virtual void OpenPanel() = 0;
    // Reads the stored options unless the panel has read them once.
    virtual void LoadPanelOptionsOnce() = 0;
    virtual void ShowPanel() = 0;
    // Hides the panel and stores its options.
    virtual void HidePanel() = 0;
    // Hides the panel and leaves its options.
    virtual void DropPanel() = 0;
    virtual void SetPanelSize(int width, int height) = 0;
    // What the panel holds for the recorder.
    struct Options {
        bool main = false; // the toolbar's own picture is not recorded
        int fps = 10;
        int zoom = 2; // seconds of a zoom step
        bool audioEnable = true;
        int audioVolume = 80;
    };
    virtual Options PanelOptions() const = 0;
};
