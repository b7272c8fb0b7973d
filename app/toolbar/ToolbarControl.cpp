#include "ToolbarControl.h"

#include <string>

#include "BoardNumbers.h"
#include "ModuleFacade.h"
#include "ToolbarView.h"

ToolbarControl::ToolbarControl(ToolbarView& v, ModuleFacade& m)
    : view(v), modules(m), board(*this), record(*this), panels(*this), commands(*this), events(*this), keys(*this),
      update(*this), windows(v)
{
}

void ToolbarControl::BindModules()
{
    const HWND w = view.Hwnd();
    state.BoardState = tav_board::kScreenNotes;
    modules.DrawSetMainHwnd(w);
    modules.PenSetMainHwnd(w);
    modules.RecordSetMainHwnd(w);
    modules.EditCtrlSetMainHwnd(w);
    modules.WebSetMainHwnd(w);
    modules.CameraSetMainHwnd(w);
    modules.PPTSetMainHwnd(w);
    modules.PlayerSetMainHwnd(w);
    modules.DrawSetBoardState(tav_board::kScreenNotes);
    modules.DrawSetStrengthPtr(&state.PenStrength);
    modules.DrawGetBoardWindow(&state.BoardWindow);
    modules.PenSetStrengthPtr(&state.PenStrength);
}

void ToolbarControl::FollowScreenArea()
{
    modules.RecordSetHwnd(nullptr, 0, 0);
}

void ToolbarControl::OpenPens()
{
    // The results are not shown: the program works without pens.
    int result = -1;
    std::string message;
    modules.PenOpenRFDevice(&result, &message);
    if (result == -1)
        modules.PenOpenBTDevice(&result, &message);
}
