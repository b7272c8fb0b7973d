/*
 * Builds the toolbar's controllers, links two of them by callbacks, and gives the modules the
 * window and the shared pen pressure.
 */
#include "ToolbarControl.h"

#include <string>

#include "BoardNumbers.h"
#include "ModuleFacade.h"
#include "RecordTargets.h"
#include "ToolbarView.h"

// Members are built in the order of their declaration. events receives board and panels before
// they are built, so its constructor may keep these references but not use the objects; board and
// commands need events.Show(), so events must come first.
ToolbarControl::ToolbarControl(ToolbarView& v, ModuleFacade& m)
    : view(v), modules(m), recordWindows(m), update(v, m), windows(v), record(v, recordWindows, m, settle, shape),
      events(v, m, shape, board, record, panels), board(v, m, record, settle, shape, events.Show()),
      panels(v, m, board, record, windows, update, settle, shape),
      commands(v, m, shape, board, record, panels, events.Show()), keys(v, m, shape, commands, panels, board, record)
{
    record.onSaved = [this] { update.RecordingSaved(); };
    board.onWhiteboardOpened = [this] { panels.SelectPen(0); };
}

void ToolbarControl::BindModules()
{
    const HWND w = view.Hwnd();
    modules.tavDraw_SetMainHwnd(w);
    modules.tavPen_SetMainHwnd(w);
    modules.tavRecord_SetMainHwnd(w);
    modules.tavEditCtrl_SetMainHwnd(w);
    modules.tavWeb_SetMainHwnd(w);
    modules.tavCamera_SetMainHwnd(w);
    modules.tavPPT_SetMainHwnd(w);
    modules.tavPlayer_SetMainHwnd(w);
    board.SetBoardState(tav_board::kScreenNotes);
    // The drawing and pen modules get the same address inside panels, so panels must outlive their
    // use of it.
    modules.tavDraw_SetStrengthPtr(panels.PenStrength());
    // Starts from the handle the board holds, so a call that writes nothing leaves it unchanged.
    HWND boardWindow = board.BoardWindow();
    modules.tavDraw_GetDrawBoardHnwd(&boardWindow);
    board.SetBoardWindow(boardWindow);
    modules.tavPen_SetStrengthPtr(panels.PenStrength());
}

void ToolbarControl::FollowScreenArea()
{
    modules.tavRecord_SetHwnd(nullptr, tav_record::kDesktop, 0);
}

void ToolbarControl::OpenPens()
{
    // The results are not shown: the program works without pens.
    int result = -1;
    std::string message;
    modules.tavPen_OpenRFDevice(&result, &message);
    // Bluetooth is tried just when the result is -1, which is also the starting value.
    if (result == -1)
        modules.tavPen_OpenBTDevice(&result, &message);
}
