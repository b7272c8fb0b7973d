/*
 * Carries out the record view by forwarding each request to the frame dialog or the panel dialog.
 * Both exist only between Create and Release; outside that time actions do nothing and queries
 * give false, an empty rectangle or default options.
 */
#include "RecordWindows.h"

#include "ThiDlg_Record.h"
#include "ThiDlg_Twinkle.h"

RecordWindows::RecordWindows(ModuleFacade& modules) : modules_(modules) {}

// Defaulted here, where both dialog types are complete, as unique_ptr needs to delete them.
RecordWindows::~RecordWindows() = default;

void RecordWindows::Create(HWND toolbar)
{
    frame_ = std::make_unique<ThiDlg_Twinkle>(modules_);
    frame_->SetHideWhenFullScreen(true);
    frame_->Init();
    frame_->hide();
    panel_ = std::make_unique<ThiDlg_Record>(modules_, toolbar);
}

void RecordWindows::Release()
{
    panel_.reset();
    frame_.reset();
}

RECT RecordWindows::FrameArea() const
{
    return frame_ ? frame_->area : RECT{};
}

bool RecordWindows::SetFrameArea(const RECT& area)
{
    // Without a frame the answer is false, which StartRecord treats like a refused area.
    return frame_ && frame_->SetArea(area);
}

bool RecordWindows::FrameShown() const
{
    return frame_ && frame_->isVisible();
}

void RecordWindows::ShowFrame()
{
    if (!frame_)
        return;
    // The shape is brought up to date first, so the frame does not appear in the outline of an
    // older area.
    frame_->UpdateRegion();
    frame_->show();
}

void RecordWindows::HideFrame()
{
    if (frame_)
        frame_->hide();
}

void RecordWindows::RepaintFrame()
{
    if (frame_)
        frame_->PaintFrame();
}

void RecordWindows::EnterRecordMode()
{
    if (frame_)
        frame_->EnterRecordMode();
}

void RecordWindows::LeaveRecordMode()
{
    if (frame_)
        frame_->LeaveRecordMode();
}

void RecordWindows::EndRecordMode()
{
    if (frame_)
        frame_->EndRecordMode();
}

void RecordWindows::SetBlinking(bool blinking)
{
    if (frame_)
        frame_->SetBlinking(blinking);
}

void RecordWindows::SetZoomHidden(bool hidden)
{
    if (frame_)
        frame_->SetZoomHidden(hidden);
}

void RecordWindows::SetHideWhenFullScreen(bool hide)
{
    if (frame_)
        frame_->SetHideWhenFullScreen(hide);
}

bool RecordWindows::PanelShown() const
{
    return panel_ && panel_->isVisible();
}

void RecordWindows::OpenPanel()
{
    if (!panel_)
        return;
    // Stored options replace what the panel holds. ShowPanel skips this, so entries survive a
    // failed start.
    panel_->LoadOptions();
    panel_->ShowPanel(true);
}

void RecordWindows::LoadPanelOptionsOnce()
{
    if (panel_ && !panel_->optionsLoaded)
        panel_->LoadOptions();
}

void RecordWindows::ShowPanel()
{
    if (panel_)
        panel_->ShowPanel(true);
}

void RecordWindows::HidePanel()
{
    if (panel_)
        panel_->HidePanel();
}

void RecordWindows::DropPanel()
{
    // A plain hide, unlike HidePanel, which goes through the panel's own method.
    if (panel_)
        panel_->hide();
}

void RecordWindows::SetPanelSize(int width, int height)
{
    if (panel_)
        panel_->SetSizeFields(width, height);
}

RecordView::Options RecordWindows::PanelOptions() const
{
    if (!panel_)
        return {};
    // Filled by position, so the order must follow the fields of Options; swapping fps and zoom
    // would still compile.
    return {panel_->main, panel_->fps, panel_->zoom, panel_->audio_enable, panel_->audio_volume};
}
