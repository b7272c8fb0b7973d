#include "RecordControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ConfigSection.h"
#include "CopyReplacing.h"
#include "FileDialogs.h"
#include "IniUser.h"
#include "LogWriter.h"
#include "ModuleFacade.h"
#include "PathUtil.h"
#include "RecordPrompt.h"
#include "RecordStates.h"
#include "ThiDlg_Record.h"
#include "ThiDlg_Record_Start.h"
#include "ThiDlg_Save.h"
#include "ThiDlg_Screenshot.h"
#include "ThiDlg_Twinkle.h"
#include "ToolbarControl.h"
#include "ToolbarLayout.h"
#include "ToolbarView.h"

namespace {
// Marks the recording control busy while a modal step runs, so that a hot
// key cannot start a nested recording meanwhile.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};
} // namespace

RecordControl::RecordControl(ToolbarControl& t) : t_(t) {}

// The window stops the zoom timer (ReleaseRecording) before it goes.
RecordControl::~RecordControl()
{
    delete panel_;
    delete twinkle_;
}

void RecordControl::InitRecording()
{
    twinkle_ = new ThiDlg_Twinkle(t_.modules);
    twinkle_->hideWhenFullScreen = true;
    twinkle_->Init();
    twinkle_->hide();
    panel_ = new ThiDlg_Record(t_.modules, t_.view.Hwnd());
}

void RecordControl::ReleaseRecording()
{
    t_.view.StopTimer(t_.state.ZoomTimerId);
    delete panel_;
    panel_ = nullptr;
    delete twinkle_;
    twinkle_ = nullptr;
}

void RecordControl::ShowToolbarUnlessTray()
{
    if (t_.state.ToolbarMode != toolbar::Tray)
        t_.view.Show();
}

void RecordControl::RecordCommand()
{
    if (busy_)
        return;
    t_.modules.tavDraw_ClickTavDlg();
    if (t_.state.RecordState == tav_record::kIdle && !panel_->isVisible()) {
        t_.view.ClosePanels();
        t_.view.Hide();
        if (t_.modules.tavDraw_GetShow())
            t_.modules.tavDraw_Show(true);
        twinkle_->SetArea(RecordSection.ReadRecordRect());
        twinkle_->show();
        twinkle_->UpdateRegion();
        panel_->LoadOptions();
        panel_->ShowPanel(true);
        return;
    }
    RecordButton(false);
}

void RecordControl::RecordButton(bool hideToolbar)
{
    if (busy_)
        return;
    ToolbarState& s = t_.state;
    ToolbarView& v = t_.view;
    if (s.RecordState == tav_record::kIdle) {
        panel_->HidePanel();
        const RECT a = twinkle_->area;
        RecordSection.WriteRecordRect(a.left, a.top, a.right, a.bottom);
        if (!StartRecord())
            return;
        if (hideToolbar)
            v.Hide();
        else
            ShowToolbarUnlessTray();
        s.RecordState = tav_record::kStart;
        panel_->hide();
        v.ShowButtonPicture(button::WebOrStop, 2);
        v.ShowButtonPicture(button::Record, 2);
        v.ShowButtonPicture(button::ShowRecord, 2);
        v.EnableButton(button::ShowStop, true);
    } else if (s.RecordState == tav_record::kStart || s.RecordState == tav_record::kResume) {
        t_.modules.tavRecord_Video_SetState(tav_record::kPause);
        s.RecordState = tav_record::kPause;
        twinkle_->blinking = false;
        v.ShowButtonPicture(button::Record, 3);
        v.ShowButtonPicture(button::ShowRecord, 3);
    } else if (s.RecordState == tav_record::kPause) {
        t_.modules.tavRecord_Video_SetState(tav_record::kResume);
        s.RecordState = tav_record::kResume;
        twinkle_->blinking = true;
        v.ShowButtonPicture(button::Record, 2);
        v.ShowButtonPicture(button::ShowRecord, 2);
    }
}

int RecordControl::StartRecord()
{
    BusyScope busy(busy_);
    twinkle_->show();
    twinkle_->blinking = true;
    twinkle_->recordMode = true;
    twinkle_->UpdateVisible();
    if (!twinkle_->SetArea(twinkle_->area)) {
        LeaveRecordMode();
        panel_->hide();
        record_prompt::Box(t_.view.Owner(), QStringLiteral("录制区域不正确，请重新输入!"), QString());
        panel_->ShowPanel(true);
        return 0;
    }
    t_.view.EnableButton(button::EditOrZoom, true);
    t_.view.ShowButtonPicture(button::EditOrZoom, 2);
    t_.view.ShowButtonPicture(button::ShowZoom, 1);
    t_.state.RecordFile = GetTempDir() + NewGuidString() + QStringLiteral(".mp4");
    ModuleFacade& m = t_.modules;
    m.tavRecord_SetName(t_.state.RecordFile.toStdString().c_str());
    m.tavRecord_SetHwnd(t_.view.Hwnd(), 3, panel_->main ? 0 : 1);
    m.tavRecord_SetFps(panel_->fps);
    m.tavRecord_SetZoomFrames(panel_->fps * panel_->zoom);
    m.tavRecord_SetAudioEnable(panel_->audio_enable);
    m.tavRecord_SetVolume(panel_->audio_volume);
    // 0 ready, -1 failed (the error has been posted), 1 already running.
    const int prepared = m.tavRecord_Video_SetState.Bound() ? m.tavRecord_Video_SetState(tav_record::kPrepare) : -1;
    if (prepared != 0) {
        WriteLog(prepared == 1 ? "record:recorder already running" : "record:recorder could not be prepared");
        LeaveRecordMode();
        panel_->ShowPanel(true);
        return 0;
    }
    ThiDlg_Record_Start countdown;
    record_prompt::Run(&countdown);
    m.tavRecord_Video_SetState(tav_record::kStart);
    return 1;
}

// A start that did not happen leaves the frame steady, back on the area's
// inner edge, as before the attempt.
void RecordControl::LeaveRecordMode()
{
    twinkle_->recordMode = false;
    twinkle_->blinking = false;
    twinkle_->frameColor = 0x0000FF;
    twinkle_->UpdateRegion();
}

void RecordControl::StopRecord()
{
    ToolbarState& s = t_.state;
    ToolbarView& v = t_.view;
    if (s.RecordState == tav_record::kIdle || busy_)
        return;
    BusyScope busy(busy_);
    t_.modules.tavRecord_Video_SetState(tav_record::kStop);
    twinkle_->recordMode = false;
    twinkle_->UpdateVisible();
    twinkle_->blinking = false;
    s.RecordState = tav_record::kIdle;
    v.ShowButtonPicture(button::Record, 1);
    v.ShowButtonPicture(button::ShowRecord, 1);
    v.EnableButton(button::ShowStop, false);
    v.ShowButtonPicture(button::WebOrStop, 1);
    v.EnableButton(button::EditOrZoom, true);
    v.ShowButtonPicture(button::EditOrZoom, 1);
    v.ShowButtonPicture(button::ShowZoom, 1);
    if (ending_)
        return;
    ThiDlg_Save save(t_.modules, s.RecordFile);
    saveOpen_ = true;
    s.LastSaveResult = record_prompt::Run(&save);
    saveOpen_ = false;
    // A saved (or saved and uploaded) recording is reported.
    if (s.LastSaveResult == 1 || s.LastSaveResult == ThiDlg_Save::kUploadResult)
        t_.update.RecordingSaved();
    if (s.LastSaveResult == ThiDlg_Save::kUploadResult) {
        const QString saved = save.GetSavedPath();
        v.ClosePanels();
        IniUser user;
        if (user.GetAccessToken().isEmpty())
            t_.modules.tavWeb_Login();
        if (!user.GetAccessToken().isEmpty() && QFileInfo(saved).isFile())
            t_.modules.tavWeb_UploadVideo(saved.toStdString().c_str());
    }
}

void RecordControl::StopCommand()
{
    if (t_.state.RecordState == tav_record::kIdle || busy_)
        return;
    const bool wasVisible = t_.view.IsShown();
    t_.view.Hide();
    twinkle_->hide();
    t_.view.ClosePanels();
    StopRecord();
    if (wasVisible)
        ShowToolbarUnlessTray();
}

void RecordControl::StopButton()
{
    if (t_.state.RecordState == tav_record::kIdle || busy_)
        return;
    t_.modules.tavDraw_ClickTavDlg();
    t_.view.Hide();
    twinkle_->hide();
    t_.view.ClosePanels();
    StopRecord();
    ShowToolbarUnlessTray();
}

void RecordControl::SlideShowStopButton()
{
    if (busy_)
        return;
    twinkle_->hide();
    StopRecord();
}

void RecordControl::ZoomButton(int id)
{
    const int state = t_.view.ButtonState(id);
    if (state < 0)
        return;
    if (id == button::ShowZoom && t_.state.RecordState == tav_record::kIdle) {
        record_prompt::Box(t_.view.Owner(), QStringLiteral("录制中才能使用变焦功能!"), QString());
        return;
    }
    const int zoomedState = id == button::EditOrZoom ? 2 : 1;
    if (state == zoomedState)
        ZoomOut();
    else
        ZoomIn();
}

void RecordControl::ZoomIn()
{
    ToolbarView& v = t_.view;
    if (t_.state.RecordState == tav_record::kIdle || busy_)
        return;
    BusyScope busy(busy_);
    const bool wasVisible = v.IsShown();
    v.Hide();
    v.ClosePanels();
    const int state = t_.state.RecordState;
    t_.modules.tavRecord_Video_SetState(tav_record::kPause);
    ThiDlg_Screenshot pick(t_.modules);
    pick.mode = 0;
    record_prompt::Run(&pick);
    if (wasVisible)
        ShowToolbarUnlessTray();
    if (state == tav_record::kStart || state == tav_record::kResume)
        t_.modules.tavRecord_Video_SetState(tav_record::kResume);
    if (pick.result == ThiDlg_Screenshot::Cancelled)
        return;
    RECT target = pick.selection;
    const QSize screen = PrimaryScreenSize();
    if (!ThiDlg_Twinkle::KeepOnScreen(target, screen.width(), screen.height()))
        return;
    t_.modules.tavRecord_SetRect(target, true);
    v.ShowButtonPicture(button::EditOrZoom, 3);
    v.ShowButtonPicture(button::ShowZoom, 2);
    twinkle_->zoomHidden = true;
    twinkle_->UpdateVisible();
    StartZoomDisplay();
}

void RecordControl::ZoomOut()
{
    t_.modules.tavRecord_Recover();
    t_.view.ShowButtonPicture(button::EditOrZoom, 2);
    t_.view.ShowButtonPicture(button::ShowZoom, 1);
    twinkle_->zoomHidden = true;
    twinkle_->UpdateVisible();
    StartZoomDisplay();
}

void RecordControl::StartZoomDisplay()
{
    t_.state.ZoomCount = panel_->fps * panel_->zoom + 2;
    t_.view.StartTimer(t_.state.ZoomTimerId, 100);
    for (int id : {button::EditOrZoom, button::ShowZoom})
        t_.view.SetButtonBusy(id, true);
}

void RecordControl::ZoomTick()
{
    ToolbarState& s = t_.state;
    --s.ZoomCount;
    const int total = panel_->fps * panel_->zoom + 2;
    if (s.ZoomCount < 0) {
        t_.view.StopTimer(s.ZoomTimerId);
        for (int id : {button::EditOrZoom, button::ShowZoom})
            t_.view.SetButtonBusy(id, false);
        RECT now{};
        if (t_.modules.tavRecord_GetRect.Bound()) {
            t_.modules.tavRecord_GetRect(&now);
            twinkle_->SetArea(now);
        }
        twinkle_->zoomHidden = false;
        twinkle_->UpdateVisible();
        return;
    }
    for (int id : {button::EditOrZoom, button::ShowZoom})
        t_.view.SetButtonPercent(id, total > 0 ? s.ZoomCount * 100 / total : 0);
}

void RecordControl::RecordFullScreen()
{
    const QSize s = PrimaryScreenSize();
    twinkle_->SetArea(RECT{0, 0, s.width(), s.height()});
    panel_->SetSizeFields(twinkle_->area.right - twinkle_->area.left, twinkle_->area.bottom - twinkle_->area.top);
}

void RecordControl::PickRecordArea()
{
    if (busy_)
        return;
    BusyScope busy(busy_);
    const bool wasVisible = t_.view.IsShown();
    if (wasVisible)
        t_.view.Hide();
    twinkle_->hide();
    t_.modules.tavDraw_Show(t_.modules.tavDraw_GetShow());
    ThiDlg_Screenshot pick(t_.modules);
    pick.mode = 0;
    record_prompt::Run(&pick);
    twinkle_->show();
    twinkle_->PaintFrame();
    if (pick.result == ThiDlg_Screenshot::Cancelled)
        return;
    twinkle_->SetArea(pick.selection);
    panel_->SetSizeFields(twinkle_->area.right - twinkle_->area.left, twinkle_->area.bottom - twinkle_->area.top);
    if (wasVisible)
        ShowToolbarUnlessTray();
}

void RecordControl::SetRecordHeight(int height)
{
    const RECT a = twinkle_->area;
    if (a.bottom - a.top != height)
        twinkle_->SetArea(RECT{a.left, a.top, a.right, a.top + height});
}

void RecordControl::SetAudioSource(QString source)
{
    const QString names[] = {QStringLiteral("麦克风"), QStringLiteral("扬声器"), QStringLiteral("两者同时")};
    for (int i = 0; i < 3; ++i)
        if (source == names[i])
            t_.modules.tavRecord_SetAudioType(i);
}

plat::LRESULT RecordControl::OnRecordPanel(plat::WPARAM wp, plat::LPARAM lp)
{
    if (t_.settle.Waiting()) {
        // The audio source travels as a string valid during the send only.
        if (wp == 3 && lp) {
            const QString source = *reinterpret_cast<const QString*>(lp);
            t_.settle.Hold([this, wp, source] { OnRecordPanel(wp, reinterpret_cast<plat::LPARAM>(&source)); });
        } else {
            t_.settle.Hold([this, wp, lp] { OnRecordPanel(wp, lp); });
        }
        return 0;
    }
    const RECT a = twinkle_->area;
    switch (wp) {
    case 0:
        if (lp == 0) {
            RecordButton(false);
        } else if (lp == 1) {
            ShowToolbarUnlessTray();
            twinkle_->hide();
            RecordSection.WriteRecordRect(a.left, a.top, a.right, a.bottom);
        } else if (lp == 2) {
            RecordFullScreen();
        } else if (lp == 3) {
            PickRecordArea();
        }
        break;
    case 1:
        if (a.right - a.left != lp)
            twinkle_->SetArea(RECT{a.left, a.top, a.left + static_cast<int>(lp), a.bottom});
        break;
    case 2:
        SetRecordHeight(static_cast<int>(lp));
        break;
    case 3:
        if (lp)
            SetAudioSource(*reinterpret_cast<const QString*>(lp));
        break;
    default:
        break;
    }
    return 0;
}

plat::LRESULT RecordControl::OnRecordError(plat::WPARAM wp, plat::LPARAM lp)
{
    if (wp != 0)
        return 0;
    const QString text = lp ? QString::fromUtf8(reinterpret_cast<const char*>(lp)) : QString();
    record_prompt::Box(t_.view.Owner(), text, QStringLiteral("提示"));
    StopRecord();
    return 0;
}

void RecordControl::RegionShot()
{
    if (busy_)
        return;
    BusyScope busy(busy_);
    const bool wasVisible = t_.view.IsShown();
    t_.view.Hide();
    t_.view.ClosePanels();
    ThiDlg_Screenshot shot(t_.modules);
    shot.mode = 1;
    record_prompt::Run(&shot);
    if (wasVisible)
        ShowToolbarUnlessTray();
    if (shot.result != ThiDlg_Screenshot::SaveChosen || shot.savedPath.isEmpty())
        return;
    const QString path = SaveFileDlg(QStringLiteral("图像"), QStringLiteral("*.jpg"));
    if (!path.isEmpty())
        CopyReplacing(shot.savedPath, path);
}

// The picture stays in media/截屏/ whether or not the teacher saves a copy.
void RecordControl::FullScreenShot()
{
    if (busy_)
        return;
    BusyScope busy(busy_);
    const bool wasVisible = t_.view.IsShown();
    t_.view.Hide();
    t_.view.ClosePanels();
    const QString shot = SaveFullScreenShot();
    if (wasVisible)
        ShowToolbarUnlessTray();
    if (shot.isEmpty())
        return;
    const QString path = SaveFileDlg(QStringLiteral("图像"), QStringLiteral("*.jpg"));
    if (!path.isEmpty())
        CopyReplacing(shot, path);
}

// Leaving during a recording, or while its save dialog is open: the recorder
// finishes the file, which is moved out of the Temp folder (cleared at the
// next start) into the media folder.
void RecordControl::FinishRecordingOnExit()
{
    ending_ = true;
    ToolbarState& s = t_.state;
    if (s.RecordState == tav_record::kIdle && !saveOpen_)
        return;
    if (s.RecordState != tav_record::kIdle) {
        t_.modules.tavRecord_Video_SetState(tav_record::kStop);
        s.RecordState = tav_record::kIdle;
        if (twinkle_) {
            twinkle_->recordMode = false;
            twinkle_->blinking = false;
            twinkle_->hide();
        }
    }
    if (!QFileInfo(s.RecordFile).isFile())
        return;
    const QString dir = GetExeDir() + QStringLiteral("media/");
    QDir().mkpath(dir);
    const QString kept = dir + QFileInfo(s.RecordFile).fileName();
    if (QFile::rename(s.RecordFile, kept) || QFile::copy(s.RecordFile, kept)) {
        s.RecordFile = kept;
        WriteLog(("record:recording kept at exit: " + kept.toStdString()).c_str());
    }
}

// The recording frame: whether it is shown, showing or hiding it (a shown
// frame takes the shape of its current area), and hiding it while it covers
// the whole screen.
bool RecordControl::RecordFrameVisible() const
{
    return twinkle_ && twinkle_->isVisible();
}

void RecordControl::ShowRecordFrame(bool show)
{
    if (!twinkle_)
        return;
    if (show) {
        twinkle_->UpdateRegion();
        twinkle_->show();
    } else {
        twinkle_->hide();
    }
}

void RecordControl::SetFrameHideWhenFullScreen(bool hide)
{
    if (!twinkle_)
        return;
    twinkle_->hideWhenFullScreen = hide;
    twinkle_->UpdateVisible();
}
