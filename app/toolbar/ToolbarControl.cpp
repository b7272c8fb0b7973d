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
    modules.tavDraw_SetMainHwnd(w);
    modules.tavPen_SetMainHwnd(w);
    modules.tavRecord_SetMainHwnd(w);
    modules.tavEditCtrl_SetMainHwnd(w);
    modules.tavWeb_SetMainHwnd(w);
    modules.tavCamera_SetMainHwnd(w);
    modules.tavPPT_SetMainHwnd(w);
    modules.tavPlayer_SetMainHwnd(w);
    modules.tavDraw_SetBoardState(tav_board::kScreenNotes);
    modules.tavDraw_SetStrengthPtr(&state.PenStrength);
    modules.tavDraw_GetDrawBoardHnwd(&state.BoardWindow);
    modules.tavPen_SetStrengthPtr(&state.PenStrength);
}

void ToolbarControl::FollowScreenArea()
{
    modules.tavRecord_SetHwnd(nullptr, 0, 0);
}

void ToolbarControl::OpenPens()
{
    // The results are not shown: the program works without pens.
    int result = -1;
    std::string message;
    modules.tavPen_OpenRFDevice(&result, &message);
    if (result == -1)
        modules.tavPen_OpenBTDevice(&result, &message);
}
