#include <cstring>

#include "CallerTokens.h"
#include "EditCtrlModules.h"
#include "tavEditCtrlApi.h"

// The tool exports open no dialog yet: each returns at once.
namespace {
bool gInitialised = false;
} // namespace

extern "C" {

int tavEditCtrl_Init(const char* token)
{
    if (!token || std::strcmp(token, tav_token::kEditCtrl) != 0)
        return 0;
    if (!gInitialised) {
        theExModule.Load();
        gInitialised = true;
    }
    return 1;
}

void tavEditCtrl_Release()
{
    if (gInitialised)
        theExModule.Unload();
}

void tavEditCtrl_SetMainHwnd(HWND) {}
void tavEditCtrl_VideoScale() {}
void tavEditCtrl_VideoCut() {}
void tavEditCtrl_VideoMerge() {}
void tavEditCtrl_VideoCover() {}
void tavEditCtrl_VideoDelete() {}
void tavEditCtrl_VideoDub() {}
void tavEditCtrl_VideoWaterMark() {}
void tavEditCtrl_VideoSubtitle() {}
void tavEditCtrl_VideoAudioZoom() {}
void tavEditCtrl_VideoDenoise() {}
void tavEditCtrl_VideoTranscode() {}

} // extern "C"
