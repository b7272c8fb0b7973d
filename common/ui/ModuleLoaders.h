#pragma once
#include "ModuleLoad.h"
#include "tavCameraApi.h"
#include "tavDrawApi.h"
#include "tavEditApi.h"
#include "tavEditCtrlApi.h"
#include "tavPPTApi.h"
#include "tavPenApi.h"
#include "tavPlayerApi.h"
#include "tavRecordApi.h"
#include "tavWebApi.h"

// A loader of one module: opens lib<name>.so in the module folder, binds the
// exports it uses by name into members named as the exports, and calls the
// module's _Init with its caller token. A missing library or _Init is fatal
// (the failure box of ModuleLoad). Unload calls _Release when bound, then
// frees the library; on an unloaded loader it does nothing.
class ModuleLoader : public ModuleLoad {
public:
    // Open, bind, then _Init; the failure box when that cannot be done.
    void Load() override;
    void Unload() override;

    // Load in two steps, so that a caller can clean up before the box.
    // Open: true when the library is open and its _Init is bound.
    bool Open();
    void Init() { CallInit(token_); }
    void ReportFailure();

    const char* FileName() const { return fileName_; }

protected:
    ModuleLoader(const char* fileName, const char* initName, const char* token);
    // Binds every member (or clears them all when bind is false).
    virtual void BindAll(bool bind) = 0;
    virtual bool HasInit() const = 0;
    virtual void CallInit(const char* token) = 0;
    // Calls _Release when bound and clears it.
    virtual void CallRelease() = 0;

    template <class F> void BindOrClear(bool bind, F*& member, const char* name)
    {
        if (bind)
            Bind(member, name);
        else
            member = nullptr;
    }

private:
    const char* fileName_;
    const char* initName_;
    const char* token_;
};

class TavDrawLoader : public ModuleLoader {
public:
    TavDrawLoader();
    tavDraw_Init_t* tavDraw_Init = nullptr;
    tavDraw_SetMainHwnd_t* tavDraw_SetMainHwnd = nullptr;
    tavDraw_GetDrawBoardHnwd_t* tavDraw_GetDrawBoardHnwd = nullptr;
    tavDraw_Show_t* tavDraw_Show = nullptr;
    tavDraw_GetShow_t* tavDraw_GetShow = nullptr;
    tavDraw_SetPenStyle_t* tavDraw_SetPenStyle = nullptr;
    tavDraw_SetPenWidth_t* tavDraw_SetPenWidth = nullptr;
    tavDraw_SetPenColor_t* tavDraw_SetPenColor = nullptr;
    tavDraw_SetBgColor_t* tavDraw_SetBgColor = nullptr;
    tavDraw_SetBgImg_t* tavDraw_SetBgImg = nullptr;
    tavDraw_GpyExport_t* tavDraw_GpyExport = nullptr;
    tavDraw_BoardFunc_t* tavDraw_BoardFunc = nullptr;
    tavDraw_InsertFile_t* tavDraw_InsertFile = nullptr;
    tavDraw_SetBoardState_t* tavDraw_SetBoardState = nullptr;
    tavDraw_SetStrengthPtr_t* tavDraw_SetStrengthPtr = nullptr;
    tavDraw_SetCopyImg_t* tavDraw_SetCopyImg = nullptr;
    tavDraw_Release_t* tavDraw_Release = nullptr;
    tavDraw_ClickTavDlg_t* tavDraw_ClickTavDlg = nullptr;
    tavDraw_DealMessage_t* tavDraw_DealMessage = nullptr;

protected:
    void BindAll(bool bind) override;
    bool HasInit() const override { return tavDraw_Init != nullptr; }
    void CallInit(const char* token) override { tavDraw_Init(token); }
    void CallRelease() override;
};

class TavPenLoader : public ModuleLoader {
public:
    TavPenLoader();
    tavPen_Init_t* tavPen_Init = nullptr;
    tavPen_SetMainHwnd_t* tavPen_SetMainHwnd = nullptr;
    tavPen_SetStrengthPtr_t* tavPen_SetStrengthPtr = nullptr;
    tavPen_Release_t* tavPen_Release = nullptr;
    tavPen_OpenRFDevice_t* tavPen_OpenRFDevice = nullptr;
    tavPen_CloseRFDevice_t* tavPen_CloseRFDevice = nullptr;
    tavPen_OpenBTDevice_t* tavPen_OpenBTDevice = nullptr;
    tavPen_CloseBTDevice_t* tavPen_CloseBTDevice = nullptr;

protected:
    void BindAll(bool bind) override;
    bool HasInit() const override { return tavPen_Init != nullptr; }
    void CallInit(const char* token) override { tavPen_Init(token); }
    void CallRelease() override;
};

class TavRecordLoader : public ModuleLoader {
public:
    TavRecordLoader();
    tavRecord_Init_t* tavRecord_Init = nullptr;
    tavRecord_Release_t* tavRecord_Release = nullptr;
    tavRecord_SetMainHwnd_t* tavRecord_SetMainHwnd = nullptr;
    tavRecord_Video_SetState_t* tavRecord_Video_SetState = nullptr;
    tavRecord_Audio_SetState_t* tavRecord_Audio_SetState = nullptr;
    tavRecord_SetFps_t* tavRecord_SetFps = nullptr;
    tavRecord_SetAudioType_t* tavRecord_SetAudioType = nullptr;
    tavRecord_SetHwnd_t* tavRecord_SetHwnd = nullptr;
    tavRecord_SetPlayers_t* tavRecord_SetPlayers = nullptr;
    tavRecord_SetZoomFrames_t* tavRecord_SetZoomFrames = nullptr;
    tavRecord_SetRect_t* tavRecord_SetRect = nullptr;
    tavRecord_CheckRect_t* tavRecord_CheckRect = nullptr;
    tavRecord_Recover_t* tavRecord_Recover = nullptr;
    tavRecord_GetRect_t* tavRecord_GetRect = nullptr;
    tavRecord_SetName_t* tavRecord_SetName = nullptr;
    tavRecord_SetAudioEnable_t* tavRecord_SetAudioEnable = nullptr;
    tavRecord_SetVolume_t* tavRecord_SetVolume = nullptr;
    tavRecord_GetSoundSize_t* tavRecord_GetSoundSize = nullptr;

protected:
    void BindAll(bool bind) override;
    bool HasInit() const override { return tavRecord_Init != nullptr; }
    void CallInit(const char* token) override { tavRecord_Init(token); }
    void CallRelease() override;
};

class TavEditLoader : public ModuleLoader {
public:
    TavEditLoader();
    tavEdit_Init_t* tavEdit_Init = nullptr;
    tavEdit_SetMainHwnd_t* tavEdit_SetMainHwnd = nullptr;
    tavEdit_SetCurHwnd_t* tavEdit_SetCurHwnd = nullptr;
    tavEdit_Release_t* tavEdit_Release = nullptr;
    tavEdit_VideoScale_t* tavEdit_VideoScale = nullptr;
    tavEdit_VideoCut_t* tavEdit_VideoCut = nullptr;
    tavEdit_VideoMerge_t* tavEdit_VideoMerge = nullptr;
    tavEdit_VideoCover_t* tavEdit_VideoCover = nullptr;
    tavEdit_VideoDelete_t* tavEdit_VideoDelete = nullptr;
    tavEdit_VideoDub_t* tavEdit_VideoDub = nullptr;
    tavEdit_VideoBgMusic_t* tavEdit_VideoBgMusic = nullptr;
    tavEdit_VideoWaterMark_t* tavEdit_VideoWaterMark = nullptr;
    tavEdit_VideoPreView_t* tavEdit_VideoPreView = nullptr;
    tavEdit_VideoSubtitle_t* tavEdit_VideoSubtitle = nullptr;
    tavEdit_VideoAudioZoom_t* tavEdit_VideoAudioZoom = nullptr;
    tavEdit_VideoDenoise_t* tavEdit_VideoDenoise = nullptr;
    tavEdit_VideoTranscode_2_t* tavEdit_VideoTranscode_2 = nullptr;
    tavEdit_VideoExtractAudio_t* tavEdit_VideoExtractAudio = nullptr;
    tavEdit_AudioZoom_t* tavEdit_AudioZoom = nullptr;
    tavEdit_Stop_t* tavEdit_Stop = nullptr;
    tavEdit_CheckVideoCodec_t* tavEdit_CheckVideoCodec = nullptr;
    tavEdit_GetVideoInfo_t* tavEdit_GetVideoInfo = nullptr;

protected:
    void BindAll(bool bind) override;
    bool HasInit() const override { return tavEdit_Init != nullptr; }
    void CallInit(const char* token) override { tavEdit_Init(token); }
    void CallRelease() override;
};

class TavEditCtrlLoader : public ModuleLoader {
public:
    TavEditCtrlLoader();
    tavEditCtrl_Init_t* tavEditCtrl_Init = nullptr;
    tavEditCtrl_Release_t* tavEditCtrl_Release = nullptr;
    tavEditCtrl_SetMainHwnd_t* tavEditCtrl_SetMainHwnd = nullptr;
    tavEditCtrl_VideoScale_t* tavEditCtrl_VideoScale = nullptr;
    tavEditCtrl_VideoCut_t* tavEditCtrl_VideoCut = nullptr;
    tavEditCtrl_VideoMerge_t* tavEditCtrl_VideoMerge = nullptr;
    tavEditCtrl_VideoCover_t* tavEditCtrl_VideoCover = nullptr;
    tavEditCtrl_VideoDelete_t* tavEditCtrl_VideoDelete = nullptr;
    tavEditCtrl_VideoDub_t* tavEditCtrl_VideoDub = nullptr;
    tavEditCtrl_VideoWaterMark_t* tavEditCtrl_VideoWaterMark = nullptr;
    tavEditCtrl_VideoSubtitle_t* tavEditCtrl_VideoSubtitle = nullptr;
    tavEditCtrl_VideoAudioZoom_t* tavEditCtrl_VideoAudioZoom = nullptr;
    tavEditCtrl_VideoDenoise_t* tavEditCtrl_VideoDenoise = nullptr;
    tavEditCtrl_VideoTranscode_t* tavEditCtrl_VideoTranscode = nullptr;

protected:
    void BindAll(bool bind) override;
    bool HasInit() const override { return tavEditCtrl_Init != nullptr; }
    void CallInit(const char* token) override { tavEditCtrl_Init(token); }
    void CallRelease() override;
};

class TavWebLoader : public ModuleLoader {
public:
    TavWebLoader();
    tavWeb_Init_t* tavWeb_Init = nullptr;
    tavWeb_Release_t* tavWeb_Release = nullptr;
    tavWeb_SetMainHwnd_t* tavWeb_SetMainHwnd = nullptr;
    tavWeb_Login_t* tavWeb_Login = nullptr;
    tavWeb_Logout_t* tavWeb_Logout = nullptr;
    tavWeb_UploadVideo_t* tavWeb_UploadVideo = nullptr;
    tavWeb_MyVideo_t* tavWeb_MyVideo = nullptr;
    tavWeb_FeedBack_t* tavWeb_FeedBack = nullptr;
    tavWeb_Statistics_t* tavWeb_Statistics = nullptr;

protected:
    void BindAll(bool bind) override;
    bool HasInit() const override { return tavWeb_Init != nullptr; }
    void CallInit(const char* token) override { tavWeb_Init(token); }
    void CallRelease() override;
};

class TavCameraLoader : public ModuleLoader {
public:
    TavCameraLoader();
    tavCamera_Init_t* tavCamera_Init = nullptr;
    tavCamera_SetMainHwnd_t* tavCamera_SetMainHwnd = nullptr;
    tavCamera_Release_t* tavCamera_Release = nullptr;
    tavCamera_OpenCamera_t* tavCamera_OpenCamera = nullptr;
    tavCamera_CloseAllCamera_t* tavCamera_CloseAllCamera = nullptr;
    tavCamera_OpenGpy_t* tavCamera_OpenGpy = nullptr;
    tavCamera_TempHideCamera_t* tavCamera_TempHideCamera = nullptr;
    tavCamera_TempReshowCamera_t* tavCamera_TempReshowCamera = nullptr;

protected:
    void BindAll(bool bind) override;
    bool HasInit() const override { return tavCamera_Init != nullptr; }
    void CallInit(const char* token) override { tavCamera_Init(token); }
    void CallRelease() override;
};

class TavPPTLoader : public ModuleLoader {
public:
    TavPPTLoader();
    tavPPT_Init_t* tavPPT_Init = nullptr;
    tavPPT_SetMainHwnd_t* tavPPT_SetMainHwnd = nullptr;
    tavPPT_Release_t* tavPPT_Release = nullptr;
    tavPPT_Func_t* tavPPT_Func = nullptr;
    tavPPT_SetColor_t* tavPPT_SetColor = nullptr;
    tavPPT_SetRecord_t* tavPPT_SetRecord = nullptr;
    tavPPT_GetHwnd_t* tavPPT_GetHwnd = nullptr;

protected:
    void BindAll(bool bind) override;
    bool HasInit() const override { return tavPPT_Init != nullptr; }
    void CallInit(const char* token) override { tavPPT_Init(token); }
    void CallRelease() override;
};

class TavPlayerLoader : public ModuleLoader {
public:
    TavPlayerLoader();
    tavPlayer_Init_t* tavPlayer_Init = nullptr;
    tavPlayer_Release_t* tavPlayer_Release = nullptr;
    tavPlayer_SetMainHwnd_t* tavPlayer_SetMainHwnd = nullptr;
    tavPlayer_PlayFile_t* tavPlayer_PlayFile = nullptr;
    tavPlayer_TempHideVideo_t* tavPlayer_TempHideVideo = nullptr;
    tavPlayer_TempReshowVideo_t* tavPlayer_TempReshowVideo = nullptr;

protected:
    void BindAll(bool bind) override;
    bool HasInit() const override { return tavPlayer_Init != nullptr; }
    void CallInit(const char* token) override { tavPlayer_Init(token); }
    void CallRelease() override;
};
