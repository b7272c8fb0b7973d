#include <string>

#include "CtavDlg.h"
#include "ExModule.h"
#include "ModuleCall.h"

// The toolbar's calls into the modules at start-up. In the program every
// export is bound; tests run the toolbar with modules that bind few of them.
void CtavDlg::BindModules()
{
    const HWND w = Hwnd();
    BoardState = 1;
    auto& m = theExModule;
    Call(m.tavDrawLoad.tavDraw_SetMainHwnd, w);
    Call(m.tavPenLoad.tavPen_SetMainHwnd, w);
    Call(m.tavReocrdLoad.tavRecord_SetMainHwnd, w);
    Call(m.tavEditCtrlLoad.tavEditCtrl_SetMainHwnd, w);
    Call(m.tavWebLoad.tavWeb_SetMainHwnd, w);
    Call(m.tavCameraLoad.tavCamera_SetMainHwnd, w);
    Call(m.tavPPTLoad.tavPPT_SetMainHwnd, w);
    Call(m.tavPlayerLoad.tavPlayer_SetMainHwnd, w);
    Call(m.tavDrawLoad.tavDraw_SetBoardState, 1);
    Call(m.tavDrawLoad.tavDraw_SetStrengthPtr, &PenStrength);
    Call(m.tavDrawLoad.tavDraw_GetDrawBoardHnwd, &BoardWindow);
    Call(m.tavPenLoad.tavPen_SetStrengthPtr, &PenStrength);
}

void CtavDlg::FollowScreenArea()
{
    Call(theExModule.tavReocrdLoad.tavRecord_SetHwnd, nullptr, 0, 0);
}

void CtavDlg::OpenPens()
{
    // The results are not shown: the program works without pens.
    auto& pen = theExModule.tavPenLoad;
    int result = -1;
    std::string message;
    Call(pen.tavPen_OpenRFDevice, &result, &message);
    if (result == -1 && pen.tavPen_OpenBTDevice)
        pen.tavPen_OpenBTDevice(&result, &message);
}
