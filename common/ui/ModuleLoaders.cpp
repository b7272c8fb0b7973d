#include "ModuleLoaders.h"

#include <string>

#include "CallerTokens.h"

ModuleLoader::ModuleLoader(const char* fileName, const char* initName, const char* token)
    : fileName_(fileName), initName_(initName), token_(token)
{
}

bool ModuleLoader::Open()
{
    if (!OpenModule(fileName_)) {
        BindAll(false);
        return false;
    }
    BindAll(true);
    return HasInit();
}

void ModuleLoader::Load()
{
    if (Open())
        Init();
    else
        ReportFailure();
}

void ModuleLoader::ReportFailure()
{
    // The box names the missing _Init, not the last export that was missing.
    if (IsLoaded())
        module.Symbol(initName_);
    const std::string pattern = std::string("载入 ") + fileName_ + " 失败\n失败代码:%d";
    Fail(pattern.c_str());
    BindAll(false);
    ModuleLoad::Unload();
}

void ModuleLoader::Unload()
{
    CallRelease();
    BindAll(false);
    ModuleLoad::Unload();
}

namespace {
template <class F> void ReleaseOnce(F*& release)
{
    F* f = release;
    release = nullptr;
    if (f)
        f();
}
} // namespace

#define TAV_BIND(name) BindOrClear(bind, name, #name)

TavDrawLoader::TavDrawLoader() : ModuleLoader("libtavDraw.so", "tavDraw_Init", tav_token::kDraw) {}

void TavDrawLoader::BindAll(bool bind)
{
    TAV_BIND(tavDraw_Init);
    TAV_BIND(tavDraw_SetMainHwnd);
    TAV_BIND(tavDraw_GetDrawBoardHnwd);
    TAV_BIND(tavDraw_Show);
    TAV_BIND(tavDraw_GetShow);
    TAV_BIND(tavDraw_SetPenStyle);
    TAV_BIND(tavDraw_SetPenWidth);
    TAV_BIND(tavDraw_SetPenColor);
    TAV_BIND(tavDraw_SetBgColor);
    TAV_BIND(tavDraw_SetBgImg);
    TAV_BIND(tavDraw_GpyExport);
    TAV_BIND(tavDraw_BoardFunc);
    TAV_BIND(tavDraw_InsertFile);
    TAV_BIND(tavDraw_SetBoardState);
    TAV_BIND(tavDraw_SetStrengthPtr);
    TAV_BIND(tavDraw_SetCopyImg);
    TAV_BIND(tavDraw_Release);
    TAV_BIND(tavDraw_ClickTavDlg);
    TAV_BIND(tavDraw_DealMessage);
}

void TavDrawLoader::CallRelease()
{
    ReleaseOnce(tavDraw_Release);
}

TavPenLoader::TavPenLoader() : ModuleLoader("libtavPen.so", "tavPen_Init", tav_token::kPen) {}

void TavPenLoader::BindAll(bool bind)
{
    TAV_BIND(tavPen_Init);
    TAV_BIND(tavPen_SetMainHwnd);
    TAV_BIND(tavPen_SetStrengthPtr);
    TAV_BIND(tavPen_Release);
    TAV_BIND(tavPen_OpenRFDevice);
    TAV_BIND(tavPen_CloseRFDevice);
    TAV_BIND(tavPen_OpenBTDevice);
    TAV_BIND(tavPen_CloseBTDevice);
}

void TavPenLoader::CallRelease()
{
    ReleaseOnce(tavPen_Release);
}

TavRecordLoader::TavRecordLoader() : ModuleLoader("libtavRecord.so", "tavRecord_Init", tav_token::kRecord) {}

void TavRecordLoader::BindAll(bool bind)
{
    TAV_BIND(tavRecord_Init);
    TAV_BIND(tavRecord_Release);
    TAV_BIND(tavRecord_SetMainHwnd);
    TAV_BIND(tavRecord_Video_SetState);
    TAV_BIND(tavRecord_Audio_SetState);
    TAV_BIND(tavRecord_SetFps);
    TAV_BIND(tavRecord_SetAudioType);
    TAV_BIND(tavRecord_SetHwnd);
    TAV_BIND(tavRecord_SetPlayers);
    TAV_BIND(tavRecord_SetZoomFrames);
    TAV_BIND(tavRecord_SetRect);
    TAV_BIND(tavRecord_CheckRect);
    TAV_BIND(tavRecord_Recover);
    TAV_BIND(tavRecord_GetRect);
    TAV_BIND(tavRecord_SetName);
    TAV_BIND(tavRecord_SetAudioEnable);
    TAV_BIND(tavRecord_SetVolume);
    TAV_BIND(tavRecord_GetSoundSize);
}

void TavRecordLoader::CallRelease()
{
    ReleaseOnce(tavRecord_Release);
}

TavEditLoader::TavEditLoader() : ModuleLoader("libtavEdit.so", "tavEdit_Init", tav_token::kEdit) {}

void TavEditLoader::BindAll(bool bind)
{
    TAV_BIND(tavEdit_Init);
    TAV_BIND(tavEdit_SetMainHwnd);
    TAV_BIND(tavEdit_SetCurHwnd);
    TAV_BIND(tavEdit_Release);
    TAV_BIND(tavEdit_VideoScale);
    TAV_BIND(tavEdit_VideoCut);
    TAV_BIND(tavEdit_VideoMerge);
    TAV_BIND(tavEdit_VideoCover);
    TAV_BIND(tavEdit_VideoDelete);
    TAV_BIND(tavEdit_VideoDub);
    TAV_BIND(tavEdit_VideoBgMusic);
    TAV_BIND(tavEdit_VideoWaterMark);
    TAV_BIND(tavEdit_VideoPreView);
    TAV_BIND(tavEdit_VideoSubtitle);
    TAV_BIND(tavEdit_VideoAudioZoom);
    TAV_BIND(tavEdit_VideoDenoise);
    TAV_BIND(tavEdit_VideoTranscode_2);
    TAV_BIND(tavEdit_VideoExtractAudio);
    TAV_BIND(tavEdit_AudioZoom);
    TAV_BIND(tavEdit_Stop);
    TAV_BIND(tavEdit_CheckVideoCodec);
    TAV_BIND(tavEdit_GetVideoInfo);
}

void TavEditLoader::CallRelease()
{
    ReleaseOnce(tavEdit_Release);
}

TavEditCtrlLoader::TavEditCtrlLoader() : ModuleLoader("libtavEditCtrl.so", "tavEditCtrl_Init", tav_token::kEditCtrl) {}

void TavEditCtrlLoader::BindAll(bool bind)
{
    TAV_BIND(tavEditCtrl_Init);
    TAV_BIND(tavEditCtrl_Release);
    TAV_BIND(tavEditCtrl_SetMainHwnd);
    TAV_BIND(tavEditCtrl_VideoScale);
    TAV_BIND(tavEditCtrl_VideoCut);
    TAV_BIND(tavEditCtrl_VideoMerge);
    TAV_BIND(tavEditCtrl_VideoCover);
    TAV_BIND(tavEditCtrl_VideoDelete);
    TAV_BIND(tavEditCtrl_VideoDub);
    TAV_BIND(tavEditCtrl_VideoWaterMark);
    TAV_BIND(tavEditCtrl_VideoSubtitle);
    TAV_BIND(tavEditCtrl_VideoAudioZoom);
    TAV_BIND(tavEditCtrl_VideoDenoise);
    TAV_BIND(tavEditCtrl_VideoTranscode);
}

void TavEditCtrlLoader::CallRelease()
{
    ReleaseOnce(tavEditCtrl_Release);
}

TavWebLoader::TavWebLoader() : ModuleLoader("libtavWeb.so", "tavWeb_Init", tav_token::kWeb) {}

void TavWebLoader::BindAll(bool bind)
{
    TAV_BIND(tavWeb_Init);
    TAV_BIND(tavWeb_Release);
    TAV_BIND(tavWeb_SetMainHwnd);
    TAV_BIND(tavWeb_Login);
    TAV_BIND(tavWeb_Logout);
    TAV_BIND(tavWeb_UploadVideo);
    TAV_BIND(tavWeb_MyVideo);
    TAV_BIND(tavWeb_FeedBack);
    TAV_BIND(tavWeb_Statistics);
}

void TavWebLoader::CallRelease()
{
    ReleaseOnce(tavWeb_Release);
}

TavCameraLoader::TavCameraLoader() : ModuleLoader("libtavCamera.so", "tavCamera_Init", tav_token::kCamera) {}

void TavCameraLoader::BindAll(bool bind)
{
    TAV_BIND(tavCamera_Init);
    TAV_BIND(tavCamera_SetMainHwnd);
    TAV_BIND(tavCamera_Release);
    TAV_BIND(tavCamera_OpenCamera);
    TAV_BIND(tavCamera_CloseAllCamera);
    TAV_BIND(tavCamera_OpenGpy);
    TAV_BIND(tavCamera_TempHideCamera);
    TAV_BIND(tavCamera_TempReshowCamera);
}

void TavCameraLoader::CallRelease()
{
    ReleaseOnce(tavCamera_Release);
}

TavPPTLoader::TavPPTLoader() : ModuleLoader("libtavPPT.so", "tavPPT_Init", tav_token::kPPT) {}

void TavPPTLoader::BindAll(bool bind)
{
    TAV_BIND(tavPPT_Init);
    TAV_BIND(tavPPT_SetMainHwnd);
    TAV_BIND(tavPPT_Release);
    TAV_BIND(tavPPT_Func);
    TAV_BIND(tavPPT_SetColor);
    TAV_BIND(tavPPT_SetRecord);
    TAV_BIND(tavPPT_GetHwnd);
}

void TavPPTLoader::CallRelease()
{
    ReleaseOnce(tavPPT_Release);
}

TavPlayerLoader::TavPlayerLoader() : ModuleLoader("libtavPlayer.so", "tavPlayer_Init", tav_token::kPlayer) {}

void TavPlayerLoader::BindAll(bool bind)
{
    TAV_BIND(tavPlayer_Init);
    TAV_BIND(tavPlayer_Release);
    TAV_BIND(tavPlayer_SetMainHwnd);
    TAV_BIND(tavPlayer_PlayFile);
    TAV_BIND(tavPlayer_TempHideVideo);
    TAV_BIND(tavPlayer_TempReshowVideo);
}

void TavPlayerLoader::CallRelease()
{
    ReleaseOnce(tavPlayer_Release);
}
