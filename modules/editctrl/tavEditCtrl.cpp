/*
 * Exports the editing dialogs as plain C functions behind one gate: a valid tavEditCtrl_Init loads
 * the shared modules, and each dialog export then hands its dialog type to RunTool, which gives
 * the dialog those modules and runs it.
 */
#include <QApplication>

#include <cstring>

#include "CallerTokens.h"
#include "EditCtrlModules.h"
#include "FontMapping.h"
#include "VideoAudioZoom.h"
#include "VideoCover.h"
#include "VideoCut.h"
#include "VideoDelete.h"
#include "VideoDenoise.h"
#include "VideoDub.h"
#include "VideoMerge.h"
#include "VideoSubtitle.h"
#include "VideoTrancode.h"
#include "VideoWaterMark.h"
#include "tavEditCtrlApi.h"

// Each tool runs its dialog modally on the caller's thread and returns when
// it closes; before a valid _Init, or without an application object, a tool
// returns at once.
namespace {
bool gInitialised = false;

template <class Dialog> void RunTool()
{
    if (!gInitialised || !QApplication::instance())
        return;
    // The dialog lives on the stack and is gone before the export returns. It gets its modules
    // before Initialise, and both come before exec shows it.
    Dialog dialog;
    dialog.UseModules(theEditCtrlModules.Modules());
    dialog.Initialise();
    dialog.exec();
}
} // namespace

extern "C" {

int tavEditCtrl_Init(const char* token)
{
    // A null or wrong token returns 0 and changes nothing; a repeated valid call returns 1 without
    // loading again.
    if (!token || std::strcmp(token, tav_token::kEditCtrl) != 0)
        return 0;
    if (!gInitialised) {
        theEditCtrlModules.Load();
        // Fonts are mapped in the first valid call or not at all, so the application object has to
        // exist by then.
        if (QApplication::instance())
            MapWindowsFonts();
        gInitialised = true;
    }
    return 1;
}

void tavEditCtrl_Release()
{
    if (gInitialised)
        theEditCtrlModules.Unload();
}

void tavEditCtrl_SetMainHwnd(HWND) {}
void tavEditCtrl_VideoScale() {}
void tavEditCtrl_VideoCut()
{
    RunTool<VideoCut>();
}
void tavEditCtrl_VideoMerge()
{
    RunTool<VideoMerge>();
}
void tavEditCtrl_VideoCover()
{
    RunTool<VideoCover>();
}
void tavEditCtrl_VideoDelete()
{
    RunTool<VideoDelete>();
}
void tavEditCtrl_VideoDub()
{
    RunTool<VideoDub>();
}
void tavEditCtrl_VideoWaterMark()
{
    RunTool<VideoWaterMark>();
}
void tavEditCtrl_VideoSubtitle()
{
    RunTool<VideoSubtitle>();
}
void tavEditCtrl_VideoAudioZoom()
{
    RunTool<VideoAudioZoom>();
}
void tavEditCtrl_VideoDenoise()
{
    RunTool<VideoDenoise>();
}
void tavEditCtrl_VideoTranscode()
{
    RunTool<VideoTrancode>();
}

} // extern "C"
