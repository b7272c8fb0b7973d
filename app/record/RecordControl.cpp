/*
 * Drives a screen recording from the toolbar: start, pause, resume, zoom, stop and save, plus the
 * area pick and the screenshots. The recording commands lead to RecordButton, StopRecord or the
 * zoom methods, which send states to the recorder module and bring the button pictures and the
 * frame into line. Two shared values decide what may run: recordState_ tells how far the recording
 * is, and busy_ is held through BusyScope during modal steps so that a second command can be
 * turned away. InitRecording has to come first, because it creates the frame and the panel.
 */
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
#include "RecordPanelCodes.h"
#include "RecordPrompt.h"
#include "RecordStates.h"
#include "RecordTargets.h"
#include "ThiDlg_Record_Start.h"
#include "ThiDlg_Save.h"
#include "ThiDlg_Screenshot.h"
#include "ThiDlg_Twinkle.h"
#include "RecordView.h"
#include "ScreenSettle.h"
#include "ToolbarShape.h"
#include "ToolbarLayout.h"
#include "ToolbarView.h"

namespace {
// Marks the recording control busy while a modal step runs, so that a hot
// key cannot start a nested recording meanwhile.
class BusyScope {
public:
    // The earlier value is kept instead of assuming false, so a scope inside another leaves the
    // flag set when it ends.
    explicit BusyScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};
} // namespace

// The five objects are held by reference and must outlive this one.
RecordControl::RecordControl(ToolbarView& view, RecordView& windows, ModuleFacade& modules, ScreenSettle& settle,
                             const ToolbarShape& shape)
    : view_(view), windows_(windows), modules_(modules), settle_(settle), shape_(shape)
{
}

void RecordControl::InitRecording()
{
    windows_.Create(view_.Hwnd());
}

// The window stops the zoom timer here before it goes.
void RecordControl::ReleaseRecording()
{
    view_.StopTimer(kZoomTimer);
    windows_.Release();
}

// In tray form the toolbar has to stay hidden, so code that hid it for a modal step brings it back
// through here instead of calling Show directly.
void RecordControl::ShowToolbarUnlessTray()
{
    if (!shape_.InTray())
        view_.Show();
}

// The first press while idle opens the frame and the panel. A press with the panel open starts the
// recording, and later presses pause and resume it through RecordButton.
void RecordControl::RecordCommand()
{
    if (busy_)
        return;
    modules_.tavDraw_ClickTavDlg();
    if (recordState_ == tav_record::kIdle && !windows_.PanelShown()) {
        view_.ClosePanels();
        view_.Hide();
        if (modules_.tavDraw_GetShow())
            modules_.tavDraw_Show(true);
        // The stored area goes into the frame before it is shown; RecordButton and closing the
        // panel write it back.
        windows_.SetFrameArea(RecordSection.ReadRecordRect());
        windows_.ShowFrame();
        windows_.OpenPanel();
        return;
    }
    RecordButton(false);
}

// One button walks through the states: idle to start, start or resume to pause, pause to resume.
// The state is set here and not in StartRecord, so it stays idle during the countdown and after a
// failed start.
void RecordControl::RecordButton(bool hideToolbar)
{
    if (busy_)
        return;
    ToolbarView& v = view_;
    if (recordState_ == tav_record::kIdle) {
        windows_.HidePanel();
        const RECT a = windows_.FrameArea();
        // Written before the start is tried, so the area is remembered even when StartRecord
        // returns 0.
        RecordSection.WriteRecordRect(a.left, a.top, a.right, a.bottom);
        if (!StartRecord())
            return;
        if (hideToolbar)
            v.Hide();
        else
            ShowToolbarUnlessTray();
        recordState_ = tav_record::kStart;
        windows_.DropPanel();
        v.ShowButtonPicture(button::WebOrStop, 2);
        v.ShowButtonPicture(button::Record, 2);
        v.ShowButtonPicture(button::ShowRecord, 2);
        v.EnableButton(button::ShowStop, true);
    } else if (recordState_ == tav_record::kStart || recordState_ == tav_record::kResume) {
        modules_.tavRecord_Video_SetState(tav_record::kPause);
        recordState_ = tav_record::kPause;
        windows_.SetBlinking(false);
        v.ShowButtonPicture(button::Record, 3);
        v.ShowButtonPicture(button::ShowRecord, 3);
    } else if (recordState_ == tav_record::kPause) {
        modules_.tavRecord_Video_SetState(tav_record::kResume);
        recordState_ = tav_record::kResume;
        windows_.SetBlinking(true);
        v.ShowButtonPicture(button::Record, 2);
        v.ShowButtonPicture(button::ShowRecord, 2);
    }
}

// Returns 1 once the recorder has been told to start, and 0 when the area is refused or the
// preparation fails. In both failures the frame leaves record mode and the panel comes back for
// another try.
int RecordControl::StartRecord()
{
    BusyScope busy(busy_);
    windows_.EnterRecordMode();
    // Giving the frame its own area again serves as a check: the answer is false if the area is
    // refused.
    if (!windows_.SetFrameArea(windows_.FrameArea())) {
        windows_.LeaveRecordMode();
        windows_.DropPanel();
        record_prompt::Box(view_.Owner(), QStringLiteral("录制区域不正确，请重新输入!"), QString());
        windows_.ShowPanel();
        return 0;
    }
    view_.EnableButton(button::EditOrZoom, true);
    view_.ShowButtonPicture(button::EditOrZoom, 2);
    view_.ShowButtonPicture(button::ShowZoom, 1);
    // A fresh GUID names each file, so a recording does not overwrite an earlier one still in
    // Temp.
    recordFile_ = GetTempDir() + NewGuidString() + QStringLiteral(".mp4");
    ModuleFacade& m = modules_;
    const RecordView::Options o = windows_.PanelOptions();
    m.tavRecord_SetName(recordFile_.toStdString().c_str());
    m.tavRecord_SetHwnd(view_.Hwnd(), tav_record::kExtra, o.main ? tav_record::kExtraShown : tav_record::kExtraLeftOut);
    m.tavRecord_SetFps(o.fps);
    // The zoom length is passed in frames: 10 fps and a zoom of 2 seconds make 20.
    m.tavRecord_SetZoomFrames(o.fps * o.zoom);
    m.tavRecord_SetAudioEnable(o.audioEnable);
    m.tavRecord_SetVolume(o.audioVolume);
    // 0 ready, -1 failed (the error has been posted), 1 already running.
    const int prepared = m.tavRecord_Video_SetState.Bound() ? m.tavRecord_Video_SetState(tav_record::kPrepare) : -1;
    if (prepared != 0) {
        WriteLog(prepared == 1 ? "record:recorder already running" : "record:recorder could not be prepared");
        windows_.LeaveRecordMode();
        windows_.ShowPanel();
        return 0;
    }
    // Preparing comes before the countdown, so kStart can follow as soon as the countdown closes.
    ThiDlg_Record_Start countdown;
    record_prompt::Run(&countdown);
    m.tavRecord_Video_SetState(tav_record::kStart);
    return 1;
}

// Stops the recorder first and asks about the file afterwards. It returns at once when idle or
// busy, so a caller that holds a BusyScope around it would stop nothing.
void RecordControl::StopRecord()
{
    ToolbarView& v = view_;
    if (recordState_ == tav_record::kIdle || busy_)
        return;
    BusyScope busy(busy_);
    modules_.tavRecord_Video_SetState(tav_record::kStop);
    windows_.EndRecordMode();
    // The state is idle before the save dialog opens; from here on busy_ alone keeps a new
    // recording from starting under the dialog.
    recordState_ = tav_record::kIdle;
    v.ShowButtonPicture(button::Record, 1);
    v.ShowButtonPicture(button::ShowRecord, 1);
    v.EnableButton(button::ShowStop, false);
    v.ShowButtonPicture(button::WebOrStop, 1);
    v.EnableButton(button::EditOrZoom, true);
    v.ShowButtonPicture(button::EditOrZoom, 1);
    v.ShowButtonPicture(button::ShowZoom, 1);
    // While the program is ending no dialog may open, so saving and uploading are left out.
    if (ending_)
        return;
    ThiDlg_Save save(modules_, recordFile_);
    // With the state already idle, this flag is what tells FinishRecordingOnExit that there is
    // still a file to keep.
    saveOpen_ = true;
    lastSaveResult_ = record_prompt::Run(&save);
    saveOpen_ = false;
    // A saved (or saved and uploaded) recording is reported.
    if ((lastSaveResult_ == 1 || lastSaveResult_ == ThiDlg_Save::kUploadResult) && onSaved)
        onSaved();
    if (lastSaveResult_ == ThiDlg_Save::kUploadResult) {
        const QString saved = save.GetSavedPath();
        v.ClosePanels();
        IniUser user;
        // Without a token the login runs first. The token is then asked for again, and the upload
        // goes ahead only if there is one and the saved file exists.
        if (user.GetAccessToken().isEmpty())
            modules_.tavWeb_Login();
        if (!user.GetAccessToken().isEmpty() && QFileInfo(saved).isFile())
            modules_.tavWeb_UploadVideo(saved.toStdString().c_str());
    }
}

void RecordControl::StopCommand()
{
    if (recordState_ == tav_record::kIdle || busy_)
        return;
    // The toolbar returns only if it was shown before, whereas StopButton brings it back in any
    // case outside the tray.
    const bool wasVisible = view_.IsShown();
    view_.Hide();
    windows_.HideFrame();
    view_.ClosePanels();
    StopRecord();
    if (wasVisible)
        ShowToolbarUnlessTray();
}

void RecordControl::StopButton()
{
    if (recordState_ == tav_record::kIdle || busy_)
        return;
    modules_.tavDraw_ClickTavDlg();
    view_.Hide();
    windows_.HideFrame();
    view_.ClosePanels();
    StopRecord();
    ShowToolbarUnlessTray();
}

// The idle test is left to StopRecord, so the frame is hidden even when nothing is being recorded.
void RecordControl::SlideShowStopButton()
{
    if (busy_)
        return;
    windows_.HideFrame();
    StopRecord();
}

void RecordControl::ZoomButton(int id)
{
    const int state = view_.ButtonState(id);
    if (state < 0)
        return;
    if (id == button::ShowZoom && recordState_ == tav_record::kIdle) {
        record_prompt::Box(view_.Owner(), QStringLiteral("录制中才能使用变焦功能!"), QString());
        return;
    }
    // These numbers are one below the pictures ZoomIn sets: picture 3 of EditOrZoom reads as state
    // 2, picture 2 of ShowZoom as state 1.
    const int zoomedState = id == button::EditOrZoom ? 2 : 1;
    if (state == zoomedState)
        ZoomOut();
    else
        ZoomIn();
}

void RecordControl::ZoomIn()
{
    ToolbarView& v = view_;
    if (recordState_ == tav_record::kIdle || busy_)
        return;
    BusyScope busy(busy_);
    const bool wasVisible = v.IsShown();
    v.Hide();
    v.ClosePanels();
    // The recorder pauses during the pick while recordState_ keeps its value, so a recording the
    // user had paused is not resumed afterwards.
    const tav_record::RecordState state = recordState_;
    modules_.tavRecord_Video_SetState(tav_record::kPause);
    ThiDlg_Screenshot pick(modules_);
    pick.mode = 0;
    record_prompt::Run(&pick);
    if (wasVisible)
        ShowToolbarUnlessTray();
    if (state == tav_record::kStart || state == tav_record::kResume)
        modules_.tavRecord_Video_SetState(tav_record::kResume);
    if (pick.result == ThiDlg_Screenshot::Cancelled)
        return;
    RECT target = pick.selection;
    const QSize screen = PrimaryScreenSize();
    // A cancelled pick, or a selection KeepOnScreen answers with false, leaves the recorded area
    // and the button pictures as they were.
    if (!ThiDlg_Twinkle::KeepOnScreen(target, screen.width(), screen.height()))
        return;
    modules_.tavRecord_SetRect(target, true);
    v.ShowButtonPicture(button::EditOrZoom, 3);
    v.ShowButtonPicture(button::ShowZoom, 2);
    windows_.SetZoomHidden(true);
    StartZoomDisplay();
}

// Going back takes time like zooming in, so the same progress display runs and ZoomTick shows the
// frame again at its end.
void RecordControl::ZoomOut()
{
    modules_.tavRecord_Recover();
    view_.ShowButtonPicture(button::EditOrZoom, 2);
    view_.ShowButtonPicture(button::ShowZoom, 1);
    windows_.SetZoomHidden(true);
    StartZoomDisplay();
}

// The recorder's zoom frames plus two extra ticks: 10 fps and 2 seconds give 22.
int RecordControl::ZoomSteps() const
{
    const RecordView::Options o = windows_.PanelOptions();
    return o.fps * o.zoom + 2;
}

// Both zoom buttons are marked busy, since either may be the one in view; ZoomTick clears them
// together.
void RecordControl::StartZoomDisplay()
{
    zoomCount_ = ZoomSteps();
    view_.StartTimer(kZoomTimer, 100);
    for (int id : {button::EditOrZoom, button::ShowZoom})
        view_.SetButtonBusy(id, true);
}

// Counts down one step per timer tick. From 22 steps the first tick shows 21 * 100 / 22 = 95
// percent, the 22nd shows 0, and the 23rd falls below zero and ends the display.
void RecordControl::ZoomTick()
{
    --zoomCount_;
    const int total = ZoomSteps();
    if (zoomCount_ < 0) {
        view_.StopTimer(kZoomTimer);
        for (int id : {button::EditOrZoom, button::ShowZoom})
            view_.SetButtonBusy(id, false);
        // The recorder's own rectangle is read back and given to the frame before the frame is
        // shown again, so the brackets reappear around the area now recorded.
        RECT now{};
        if (modules_.tavRecord_GetRect.Bound()) {
            modules_.tavRecord_GetRect(&now);
            windows_.SetFrameArea(now);
        }
        windows_.SetZoomHidden(false);
        return;
    }
    for (int id : {button::EditOrZoom, button::ShowZoom})
        view_.SetButtonPercent(id, total > 0 ? zoomCount_ * 100 / total : 0);
}

void RecordControl::RecordFullScreen()
{
    const QSize s = PrimaryScreenSize();
    windows_.SetFrameArea(RECT{0, 0, s.width(), s.height()});
    // Read back from the frame and not taken from the screen size, because a refused area leaves
    // the old one in place and the panel has to show that.
    const RECT a = windows_.FrameArea();
    windows_.SetPanelSize(a.right - a.left, a.bottom - a.top);
}

void RecordControl::PickRecordArea()
{
    if (busy_)
        return;
    BusyScope busy(busy_);
    const bool wasVisible = view_.IsShown();
    if (wasVisible)
        view_.Hide();
    // The frame is out of the way during the pick and returns afterwards, with or without a new
    // selection.
    windows_.HideFrame();
    modules_.tavDraw_Show(modules_.tavDraw_GetShow());
    ThiDlg_Screenshot pick(modules_);
    pick.mode = 0;
    record_prompt::Run(&pick);
    windows_.ShowFrame();
    windows_.RepaintFrame();
    if (pick.result == ThiDlg_Screenshot::Cancelled)
        return;
    windows_.SetFrameArea(pick.selection);
    const RECT a = windows_.FrameArea();
    windows_.SetPanelSize(a.right - a.left, a.bottom - a.top);
    if (wasVisible)
        ShowToolbarUnlessTray();
}

// The top edge stays and the bottom moves: top 50 and height 480 give bottom 530. An unchanged
// height does not touch the frame.
void RecordControl::SetRecordHeight(int height)
{
    const RECT a = windows_.FrameArea();
    if (a.bottom - a.top != height)
        windows_.SetFrameArea(RECT{a.left, a.top, a.right, a.top + height});
}

void RecordControl::SetAudioSource(QString source)
{
    // The position of a text is the audio type sent to the recorder, so this order must match the
    // constants in tav_record. A text not listed changes nothing.
    const QString names[tav_record::kAudioSourceCount] = {QStringLiteral("麦克风"), QStringLiteral("扬声器"),
                                                          QStringLiteral("两者同时")};
    for (int i = tav_record::kMicrophone; i < tav_record::kAudioSourceCount; ++i)
        if (source == names[i])
            modules_.tavRecord_SetAudioType(i);
}

// Messages that arrive while settle_ is waiting are held and come through this method again later;
// the sender gets 0 either way.
plat::LRESULT RecordControl::OnRecordPanel(plat::WPARAM wp, plat::LPARAM lp)
{
    if (settle_.Waiting()) {
        // The audio source travels as a string valid during the send only.
        if (wp == record_panel::Source && lp) {
            const QString source = *reinterpret_cast<const QString*>(lp);
            // The lambda owns a copy of the text and passes that copy's address, since the
            // sender's pointer is no longer valid when the held call runs.
            settle_.Hold([this, wp, source] { OnRecordPanel(wp, reinterpret_cast<plat::LPARAM>(&source)); });
        } else {
            settle_.Hold([this, wp, lp] { OnRecordPanel(wp, lp); });
        }
        return 0;
    }
    const RECT a = windows_.FrameArea();
    switch (wp) {
    case record_panel::Button:
        if (lp == record_panel::Start) {
            RecordButton(false);
        } else if (lp == record_panel::Closed) {
            ShowToolbarUnlessTray();
            windows_.HideFrame();
            RecordSection.WriteRecordRect(a.left, a.top, a.right, a.bottom);
        } else if (lp == record_panel::FullScreen) {
            RecordFullScreen();
        } else if (lp == record_panel::PickArea) {
            PickRecordArea();
        }
        break;
    case record_panel::Width:
        // The left edge stays: left 100 and a typed width of 640 give right 740.
        if (a.right - a.left != lp)
            windows_.SetFrameArea(RECT{a.left, a.top, a.left + static_cast<int>(lp), a.bottom});
        break;
    case record_panel::Height:
        SetRecordHeight(static_cast<int>(lp));
        break;
    case record_panel::Source:
        if (lp)
            SetAudioSource(*reinterpret_cast<const QString*>(lp));
        break;
    default:
        break;
    }
    return 0;
}

// Reacts to kOutputFailed alone. The message is shown first, then StopRecord ends the recording;
// if none is running, it returns at once.
plat::LRESULT RecordControl::OnRecordError(plat::WPARAM wp, plat::LPARAM lp)
{
    if (wp != tav_record::kOutputFailed)
        return 0;
    const QString text = lp ? QString::fromUtf8(reinterpret_cast<const char*>(lp)) : QString();
    record_prompt::Box(view_.Owner(), text, QStringLiteral("提示"));
    StopRecord();
    return 0;
}

void RecordControl::RegionShot()
{
    if (busy_)
        return;
    BusyScope busy(busy_);
    const bool wasVisible = view_.IsShown();
    view_.Hide();
    view_.ClosePanels();
    ThiDlg_Screenshot shot(modules_);
    shot.mode = 1;
    record_prompt::Run(&shot);
    if (wasVisible)
        ShowToolbarUnlessTray();
    // A copy is offered only when the user chose to save and the dialog left a file; other endings
    // stop here.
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
    const bool wasVisible = view_.IsShown();
    view_.Hide();
    view_.ClosePanels();
    // Taken while the toolbar and its panels are hidden; an empty path means there is no picture
    // to copy.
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
    // Set before anything else, so that a StopRecord running from now on skips its save dialog.
    ending_ = true;
    if (recordState_ == tav_record::kIdle && !saveOpen_)
        return;
    if (recordState_ != tav_record::kIdle) {
        modules_.tavRecord_Video_SetState(tav_record::kStop);
        recordState_ = tav_record::kIdle;
        windows_.EndRecordMode();
        // Comes after EndRecordMode, which can show the frame again.
        windows_.HideFrame();
    }
    if (!QFileInfo(recordFile_).isFile())
        return;
    const QString dir = GetExeDir() + QStringLiteral("media/");
    QDir().mkpath(dir);
    const QString kept = dir + QFileInfo(recordFile_).fileName();
    // Copying is tried only if the rename fails, and neither replaces an existing file.
    // recordFile_ changes only on success, so it keeps naming a file that is there.
    if (QFile::rename(recordFile_, kept) || QFile::copy(recordFile_, kept)) {
        recordFile_ = kept;
        WriteLog(("record:recording kept at exit: " + kept.toStdString()).c_str());
    }
}

// The recording frame: whether it is shown, showing or hiding it (a shown
// frame takes the shape of its current area), and hiding it while it covers
// the whole screen.
bool RecordControl::RecordFrameVisible() const
{
    return windows_.FrameShown();
}

void RecordControl::ShowRecordFrame(bool show)
{
    if (show)
        windows_.ShowFrame();
    else
        windows_.HideFrame();
}

void RecordControl::SetFrameHideWhenFullScreen(bool hide)
{
    windows_.SetHideWhenFullScreen(hide);
}

RECT RecordControl::FrameArea() const
{
    return windows_.FrameArea();
}

void RecordControl::SetFrameArea(const RECT& area)
{
    windows_.SetFrameArea(area);
}

void RecordControl::LoadPanelOptionsOnce()
{
    windows_.LoadPanelOptionsOnce();
}
