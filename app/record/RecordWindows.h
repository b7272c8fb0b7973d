#pragma once
#include <memory>

#include "RecordView.h"

class ModuleFacade;
class ThiDlg_Record;
class ThiDlg_Twinkle;

// The recording frame and panel of the program, made by Create and gone
// after Release; before and after, the frame is hidden and the calls on it
// do nothing.
class RecordWindows : public RecordView {
public:
    explicit RecordWindows(ModuleFacade& modules);
    ~RecordWindows() override;

    void Create(HWND toolbar) override;
    void Release() override;
    RECT FrameArea() const override;
    bool SetFrameArea(const RECT& area) override;
    bool FrameShown() const override;
    void ShowFrame() override;
    void HideFrame() override;
    void RepaintFrame() override;
    void EnterRecordMode() override;
    void LeaveRecordMode() override;
    void EndRecordMode() override;
    void SetBlinking(bool blinking) override;
    void SetZoomHidden(bool hidden) override;
    void SetHideWhenFullScreen(bool hide) override;
    bool PanelShown() const override;
    void OpenPanel() override;
    void LoadPanelOptionsOnce() override;
    void ShowPanel() override;
    void HidePanel() override;
    void DropPanel() override;
    void SetPanelSize(int width, int height) override;
    Options PanelOptions() const override;

    // The windows themselves, for tests; null before Create.
    ThiDlg_Twinkle* Frame() const { return frame_.get(); }
    ThiDlg_Record* Panel() const { return panel_.get(); }

private:
    ModuleFacade& modules_;
    std::unique_ptr<ThiDlg_Twinkle> frame_;
    std::unique_ptr<ThiDlg_Record> panel_;
};
