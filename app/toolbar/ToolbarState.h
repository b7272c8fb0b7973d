#pragma once
#include <QString>

#include "RecordStates.h"
#include "WinTypes.h"

// What the toolbar knows beside its window: shape, board and recording
// state. The window and its controllers share one of these.
struct ToolbarState {
    int ToolbarMode = 0; // 0 expanded, 1 collapsed, 2 tray
    bool SlideShowLayout = false;
    RECT ExpandedRect;
    RECT SlideShowRect;
    RECT CollapsedRect;
    bool TrayIconAdded = false;
    int BoardState = 0;
    int RecordState = tav_record::kIdle;
    QString RecordFile;
    HWND BoardWindow = nullptr;
    HWND SlideShowWindow = nullptr;
    int PenStrength = 50;
    int CurrentStyle = 0;
    int CurrentWidth = 0;
    COLORREF CurrentColor = 0;
    plat::UINT_PTR ZoomTimerId = 1;
    int ZoomCount = 0;
    bool WhiteboardFromShow = false;
    int SlideShowKind = 0;
    bool BoardShownOnce = false;
    bool WhiteboardPageMade = false;
    int HotKeyRecord = 0;
    int HotKeyStop = 0;
    int HotKeyShot = 0;
    plat::UINT_PTR SlideShowTimerId = 2;
    int FirstStart = 1;
    // The picture file of the last annotation page opened from hidden.
    QString LastDesktopPicture;
    // What the last save dialog ended with.
    int LastSaveResult = 0;
};
