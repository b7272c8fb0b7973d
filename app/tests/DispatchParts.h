#pragma once
#include "BoardControl.h"
#include "NotedModules.h"
#include "PanelDispatch.h"
#include "RecordControl.h"
#include "RecordWindows.h"
#include "ScreenSettle.h"
#include "SysMessages.h"
#include "ToolWindows.h"
#include "ToolbarShape.h"
#include "ToolbarStandIn.h"
#include "UpdateControl.h"

// The controllers that the button commands, the device keys and the module
// events call, wired as the toolbar wires them, over the toolbar's stand-in
// with the real panels and modules that note their calls: the recording
// with its real frame and panel, the board, the tool windows, the update
// control and the panel dispatch. The show is the one the test sets, or the
// module events' one. No toolbar window, no timers, no update run.
struct DispatchParts {
    // The board follows the show given, else the parts' own.
    explicit DispatchParts(NotedModules& m, const SlideShow* followed = nullptr)
        : modules(m), view(m), recordWindows(m), record(view, recordWindows, m, settle, shape),
          board(view, m, record, settle, shape, followed ? *followed : show), update(view, m), windows(view),
          panels(view, m, board, record, windows, update, settle, shape)
    {
        view.window.on[WM_TOOL_PANEL] = [this](plat::WPARAM wp, plat::LPARAM lp) { return panels.OnToolPanel(wp, lp); };
        view.window.on[WM_RECORD_PANEL] = [this](plat::WPARAM wp, plat::LPARAM lp) {
            return record.OnRecordPanel(wp, lp);
        };
        record.onSaved = [this] { update.RecordingSaved(); };
        board.onWhiteboardOpened = [this] { panels.SelectPen(0); };
    }
    ~DispatchParts()
    {
        update.Stop();
        if (recordingWindows_)
            record.ReleaseRecording();
    }
    // Makes the recording frame and panel, which report to the stand-in's
    // window: the toolbar's window from then on.
    void InitRecording()
    {
        view.windowIsToolbar = true;
        record.InitRecording();
        recordingWindows_ = true;
    }
    DispatchParts(const DispatchParts&) = delete;
    DispatchParts& operator=(const DispatchParts&) = delete;

    NotedModules& modules;
    PanelsStandIn view;
    ScreenSettle settle;
    ToolbarShape shape;
    SlideShow show;
    RecordWindows recordWindows;
    RecordControl record;
    BoardControl board;
    UpdateControl update;
    ToolWindows windows;
    PanelDispatch panels;

private:
    bool recordingWindows_ = false;
};
