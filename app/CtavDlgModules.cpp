#include <string>

#include "CtavDlg.h"
#include "ExModule.h"

// The toolbar's calls into the modules at start-up. In the program every
// export is bound; tests run the toolbar with modules that bind few of them.
void CtavDlg::BindModules()
{
    const HWND w = Hwnd();
    BoardState = 1;
    auto& m = theExModule;
    if (m.tavDrawLoad.tavDraw_SetMainHwnd)
        m.tavDrawLoad.tavDraw_SetMainHwnd(w);
    if (m.tavPenLoad.tavPen_SetMainHwnd)
        m.tavPenLoad.tavPen_SetMainHwnd(w);
    if (m.tavReocrdLoad.tavRecord_SetMainHwnd)
        m.tavReocrdLoad.tavRecord_SetMainHwnd(w);
    if (m.tavEditCtrlLoad.tavEditCtrl_SetMainHwnd)
        m.tavEditCtrlLoad.tavEditCtrl_SetMainHwnd(w);
    if (m.tavWebLoad.tavWeb_SetMainHwnd)
        m.tavWebLoad.tavWeb_SetMainHwnd(w);
    if (m.tavCameraLoad.tavCamera_SetMainHwnd)
        m.tavCameraLoad.tavCamera_SetMainHwnd(w);
    if (m.tavPPTLoad.tavPPT_SetMainHwnd)
        m.tavPPTLoad.tavPPT_SetMainHwnd(w);
    if (m.tavPlayerLoad.tavPlayer_SetMainHwnd)
        m.tavPlayerLoad.tavPlayer_SetMainHwnd(w);
    if (m.tavDrawLoad.tavDraw_SetBoardState)
        m.tavDrawLoad.tavDraw_SetBoardState(1);
    if (m.tavDrawLoad.tavDraw_SetStrengthPtr)
        m.tavDrawLoad.tavDraw_SetStrengthPtr(&PenStrength);
    if (m.tavDrawLoad.tavDraw_GetDrawBoardHnwd)
        m.tavDrawLoad.tavDraw_GetDrawBoardHnwd(&BoardWindow);
    if (m.tavPenLoad.tavPen_SetStrengthPtr)
        m.tavPenLoad.tavPen_SetStrengthPtr(&PenStrength);
}

void CtavDlg::FollowScreenArea()
{
    if (theExModule.tavReocrdLoad.tavRecord_SetHwnd)
        theExModule.tavReocrdLoad.tavRecord_SetHwnd(nullptr, 0, 0);
}

void CtavDlg::OpenPens()
{
    // The results are not shown: the program works without pens.
    auto& pen = theExModule.tavPenLoad;
    int result = -1;
    std::string message;
    if (pen.tavPen_OpenRFDevice)
        pen.tavPen_OpenRFDevice(&result, &message);
    if (result == -1 && pen.tavPen_OpenBTDevice)
        pen.tavPen_OpenBTDevice(&result, &message);
}
