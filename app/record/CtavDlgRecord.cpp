// The toolbar's recording control: the record, pause, resume, zoom and stop
// commands, the recording panel's messages and the screenshots.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ConfigSection.h"
#include "CtavDlg.h"
#include "ExModule.h"
#include "ModuleCall.h"
#include "FileDialogs.h"
#include "ImgButton.h"
#include "IniUser.h"
#include "LogWriter.h"
#include "PathUtil.h"
#include "RecordPrompt.h"
#include "SysMessages.h"
#include "ThiDlg_Record_Start.h"
#include "ThiDlg_Record.h"
#include "ThiDlg_Save.h"
#include "ThiDlg_Screenshot.h"
#include "ThiDlg_Twinkle.h"
#include "ToolbarLayout.h"

namespace {
TavRecordLoader& Rec()
{
    return theExModule.tavReocrdLoad;
}

// Marks the recording control busy while a modal step runs, so that a hot
// key cannot start a nested recording meanwhile.
class BusyScope {
public:
    // The earlier value is put back at the end instead of false, so an inner scope does not
    // release an outer one.
    explicit BusyScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};
} // namespace

// Must run before the record commands, which use twinkle and recordPanel without a null check.
void CtavDlg::InitRecording()
{
    twinkle = new ThiDlg_Twinkle();
    twinkle->hideWhenFullScreen = true;
    twinkle->Init();
    twinkle->hide();
    recordPanel = new ThiDlg_Record(Hwnd());
}

void CtavDlg::ReleaseRecording()
{
    // The timer goes first because ZoomTick uses both objects deleted below.
    plat::KillTimer(Hwnd(), ZoomTimerId);
    delete recordPanel;
    recordPanel = nullptr;
    delete twinkle;
    twinkle = nullptr;
}

// Pictures count from 1, states and paths from 0: picture 3 sets state 2 and shows Path(2). The
// state changes even when that path is empty, and ZoomButton later reads it to tell whether the
// zoom is on.
void CtavDlg::ShowButtonPicture(int id, int picture)
{
    ImgButton* b = Button(id);
    if (!b)
        return;
    b->state = picture - 1;
    if (!b->Path(picture - 1).isEmpty())
        b->SetImage(b->Path(picture - 1));
    b->update();
}

void CtavDlg::ShowToolbarUnlessTray()
{
    if (ToolbarMode != toolbar::Tray)
        show();
}

// With no recording and the panel closed, this opens the panel over the last saved area. With the
// panel already open, or during a recording, it acts as the record button.
void CtavDlg::RecordCommand()
{
    if (recordBusy_)
        return;
    Call(theExModule.tavDrawLoad.tavDraw_ClickTavDlg);
    if (RecordState == 4 && !recordPanel->isVisible()) {
        ClosePanels();
        hide();
        auto& draw = theExModule.tavDrawLoad;
        if (draw.tavDraw_GetShow && draw.tavDraw_Show && draw.tavDraw_GetShow())
            draw.tavDraw_Show(true);
        // The saved area is set before the frame is shown, so it does not appear at an old place.
        twinkle->SetArea(RecordSection.ReadRecordRect());
        twinkle->show();
        twinkle->UpdateRegion();
        recordPanel->LoadOptions();
        recordPanel->ShowPanel(true);
        return;
    }
    RecordButton(false);
}

// One button steps through the states: 4 (stopped) starts and becomes 0, 0 or 3 (running) pauses
// and becomes 2, and 2 resumes as 3. The state 3 differs from 0 just in having been paused before.
void CtavDlg::RecordButton(bool hideToolbar)
{
    if (recordBusy_)
        return;
    if (RecordState == 4) {
        recordPanel->HidePanel();
        // The area is saved before the start is tried, so it is remembered even when the start
        // fails.
        const RECT a = twinkle->area;
        RecordSection.WriteRecordRect(a.left, a.top, a.right, a.bottom);
        if (!StartRecord())
            return;
        if (hideToolbar)
            hide();
        else
            ShowToolbarUnlessTray();
        // Set after StartRecord has succeeded; a failed start returns above with the state still
        // 4.
        RecordState = 0;
        recordPanel->hide();
        ShowButtonPicture(5, 2);
        ShowButtonPicture(4, 2);
        ShowButtonPicture(39, 2);
        if (ImgButton* b = Button(41))
            b->setEnabled(true);
    } else if (RecordState == 0 || RecordState == 3) {
        Call(Rec().tavRecord_Video_SetState, 2);
        RecordState = 2;
        twinkle->blinking = false;
        ShowButtonPicture(4, 3);
        ShowButtonPicture(39, 3);
    } else if (RecordState == 2) {
        Call(Rec().tavRecord_Video_SetState, 3);
        RecordState = 3;
        twinkle->blinking = true;
        ShowButtonPicture(4, 2);
        ShowButtonPicture(39, 2);
    }
}

// Returns 1 when recording has begun and 0 when it has not; in the second case the frame has left
// record mode and the panel is open again. RecordState is left to the caller.
int CtavDlg::StartRecord()
{
    BusyScope busy(recordBusy_);
    twinkle->show();
    twinkle->blinking = true;
    twinkle->recordMode = true;
    twinkle->UpdateVisible();
    // The area itself does not change here; the call is made for its result, which is false when
    // the area cannot be recorded.
    if (!twinkle->SetArea(twinkle->area)) {
        LeaveRecordMode();
        recordPanel->hide();
        record_prompt::Box(this, QStringLiteral("录制区域不正确，请重新输入!"), QString());
        recordPanel->ShowPanel(true);
        return 0;
    }
    if (ImgButton* b = Button(6))
        b->setEnabled(true);
    ShowButtonPicture(6, 2);
    ShowButtonPicture(40, 1);
    // A new GUID gives each recording its own file name, so an earlier one in the Temp folder is
    // not overwritten.
    RecordFile = GetTempDir() + NewGuidString() + QStringLiteral(".mp4");
    auto& rec = Rec();
    // The settings are handed over before state 1 asks the recorder to prepare. The text behind
    // the pointer lasts just for this call.
    Call(rec.tavRecord_SetName, RecordFile.toStdString().c_str());
    Call(rec.tavRecord_SetHwnd, Hwnd(), 3, recordPanel->main ? 0 : 1);
    Call(rec.tavRecord_SetFps, recordPanel->fps);
    // The zoom length in frames: 25 frames per second and a zoom of 2 give 50.
    Call(rec.tavRecord_SetZoomFrames, recordPanel->fps * recordPanel->zoom);
    Call(rec.tavRecord_SetAudioEnable, recordPanel->audio_enable);
    Call(rec.tavRecord_SetVolume, recordPanel->audio_volume);
    // 0 ready, -1 failed (the error has been posted), 1 already running.
    const int prepared = rec.tavRecord_Video_SetState ? rec.tavRecord_Video_SetState(1) : -1;
    if (prepared != 0) {
        WriteLog(prepared == 1 ? "record:recorder already running" : "record:recorder could not be prepared");
        LeaveRecordMode();
        recordPanel->ShowPanel(true);
        return 0;
    }
    // The countdown runs between preparing (1) and starting (0), so the slow part is done before
    // it ends. The busy flag keeps the record and stop commands out meanwhile.
    ThiDlg_Record_Start countdown;
    record_prompt::Run(&countdown);
    rec.tavRecord_Video_SetState(0);
    return 1;
}

// A start that did not happen leaves the frame steady, back on the area's
// inner edge, as before the attempt.
void CtavDlg::LeaveRecordMode()
{
    twinkle->recordMode = false;
    twinkle->blinking = false;
    twinkle->frameColor = 0x0000FF;
    // Called after recordMode is cleared, since the frame's shape depends on it.
    twinkle->UpdateRegion();
}

// Ends the recording, resets the buttons and then offers the file for saving. It does nothing when
// no recording runs or another step is busy, so callers may call it in any state.
void CtavDlg::StopRecord()
{
    if (RecordState == 4 || recordBusy_)
        return;
    // Held until the method returns, so the save dialog and the upload are covered as well.
    BusyScope busy(recordBusy_);
    Call(Rec().tavRecord_Video_SetState, 4);
    twinkle->recordMode = false;
    twinkle->UpdateVisible();
    twinkle->blinking = false;
    RecordState = 4;
    ShowButtonPicture(4, 1);
    ShowButtonPicture(39, 1);
    if (ImgButton* b = Button(41))
        b->setEnabled(false);
    ShowButtonPicture(5, 1);
    if (ImgButton* b = Button(6))
        b->setEnabled(true);
    ShowButtonPicture(6, 1);
    ShowButtonPicture(40, 1);
    // While the program is ending, no dialog is opened and the file stays at RecordFile.
    if (ending_)
        return;
    ThiDlg_Save save(RecordFile);
    LastSaveResult = record_prompt::Run(&save);
    if (LastSaveResult == ThiDlg_Save::kUploadResult) {
        const QString saved = save.GetSavedPath();
        ClosePanels();
        IniUser user;
        auto& web = theExModule.tavWebLoad;
        // Without a token the login is called first; the token is then asked for again, and the
        // upload goes ahead if there is one by then.
        if (user.GetAccessToken().isEmpty() && web.tavWeb_Login)
            web.tavWeb_Login();
        if (!user.GetAccessToken().isEmpty() && web.tavWeb_UploadVideo && QFileInfo(saved).isFile())
            web.tavWeb_UploadVideo(saved.toStdString().c_str());
    }
}

// The guard of StopRecord is repeated here so that a stop with nothing to stop does not hide the
// toolbar and the frame. The toolbar stays hidden during the save dialog and comes back if it was
// visible before.
void CtavDlg::StopCommand()
{
    if (RecordState == 4 || recordBusy_)
        return;
    const bool wasVisible = isVisible();
    hide();
    twinkle->hide();
    ClosePanels();
    StopRecord();
    if (wasVisible)
        ShowToolbarUnlessTray();
}

// Unlike StopCommand, this brings the toolbar back whether or not it was visible, except in tray
// mode.
void CtavDlg::StopButton()
{
    if (RecordState == 4 || recordBusy_)
        return;
    Call(theExModule.tavDrawLoad.tavDraw_ClickTavDlg);
    hide();
    twinkle->hide();
    ClosePanels();
    StopRecord();
    ShowToolbarUnlessTray();
}

// Hides the frame even when no recording runs; StopRecord then returns at once.
void CtavDlg::SlideShowStopButton()
{
    if (recordBusy_)
        return;
    twinkle->hide();
    StopRecord();
}

void CtavDlg::ZoomButton(int id)
{
    ImgButton* b = Button(id);
    if (!b)
        return;
    if (id == 40 && RecordState == 4) {
        record_prompt::Box(this, QStringLiteral("录制中才能使用变焦功能!"), QString());
        return;
    }
    // ZoomIn gives button 6 picture 3 and button 40 picture 2, which are states 2 and 1, so those
    // values mean zoomed in.
    const int zoomedState = id == 6 ? 2 : 1;
    if (b->state == zoomedState)
        ZoomOut();
    else
        ZoomIn();
}

// Pauses the recorder while the user picks a rectangle, then sends it the rectangle as the zoom
// target. RecordState is left alone, since the pause belongs to this step and not to the user.
void CtavDlg::ZoomIn()
{
    if (RecordState == 4 || recordBusy_)
        return;
    BusyScope busy(recordBusy_);
    const bool wasVisible = isVisible();
    hide();
    ClosePanels();
    const int state = RecordState;
    Call(Rec().tavRecord_Video_SetState, 2);
    ThiDlg_Screenshot pick;
    pick.mode = 0;
    record_prompt::Run(&pick);
    if (wasVisible)
        ShowToolbarUnlessTray();
    // Resumes before the result is looked at, so a cancelled pick does not leave the recorder
    // paused. A recording the user had paused (state 2) stays paused.
    if ((state == 0 || state == 3) && Rec().tavRecord_Video_SetState)
        Rec().tavRecord_Video_SetState(3);
    if (pick.result == ThiDlg_Screenshot::Cancelled)
        return;
    RECT target = pick.selection;
    const QSize screen = PrimaryScreenSize();
    // Works on a copy of the selection; when it cannot be fitted to the screen, the zoom is
    // dropped with the buttons unchanged.
    if (!ThiDlg_Twinkle::KeepOnScreen(target, screen.width(), screen.height()))
        return;
    Call(Rec().tavRecord_SetRect, target, true);
    ShowButtonPicture(6, 3);
    ShowButtonPicture(40, 2);
    // The frame stays hidden until ZoomTick places it on the new rectangle.
    twinkle->zoomHidden = true;
    twinkle->UpdateVisible();
    StartZoomDisplay();
}

// Returns to the unzoomed picture and goes through the same countdown as ZoomIn, which shows the
// frame again at its end.
void CtavDlg::ZoomOut()
{
    Call(Rec().tavRecord_Recover);
    ShowButtonPicture(6, 2);
    ShowButtonPicture(40, 1);
    twinkle->zoomHidden = true;
    twinkle->UpdateVisible();
    StartZoomDisplay();
}

// Starts the countdown that ZoomTick works off and locks both zoom buttons, so a second zoom
// cannot be started from them before the first has ended. With 10 frames per second and a zoom of
// 3 the count starts at 32.
void CtavDlg::StartZoomDisplay()
{
    ZoomCount = recordPanel->fps * recordPanel->zoom + 2;
    plat::SetTimer(Hwnd(), ZoomTimerId, 100);
    for (int id : {6, 40})
        if (ImgButton* b = Button(id)) {
            b->progress = true;
            b->setEnabled(false);
        }
}

// From a start of 32 the ticks count 31 down to 0, and the next one, at -1, ends the zoom. The
// buttons show the part still to go: 31 * 100 / 32 is 96 percent, then less.
void CtavDlg::ZoomTick()
{
    --ZoomCount;
    const int total = recordPanel->fps * recordPanel->zoom + 2;
    if (ZoomCount < 0) {
        plat::KillTimer(Hwnd(), ZoomTimerId);
        for (int id : {6, 40})
            if (ImgButton* b = Button(id)) {
                b->progress = false;
                b->setEnabled(true);
            }
        RECT now{};
        // The frame takes the rectangle the recorder reports; without that function it keeps its
        // old area.
        if (Rec().tavRecord_GetRect) {
            Rec().tavRecord_GetRect(&now);
            twinkle->SetArea(now);
        }
        twinkle->zoomHidden = false;
        twinkle->UpdateVisible();
        return;
    }
    for (int id : {6, 40})
        if (ImgButton* b = Button(id)) {
            b->percent = total > 0 ? ZoomCount * 100 / total : 0;
            b->update();
        }
}

void CtavDlg::RecordFullScreen()
{
    const QSize s = PrimaryScreenSize();
    twinkle->SetArea(RECT{0, 0, s.width(), s.height()});
    // The size is read back from the frame, so the fields show the area it really has.
    recordPanel->SetSizeFields(twinkle->area.right - twinkle->area.left, twinkle->area.bottom - twinkle->area.top);
}

// Lets the user draw a new recording area with the toolbar and the old frame out of the way.
void CtavDlg::PickRecordArea()
{
    if (recordBusy_)
        return;
    BusyScope busy(recordBusy_);
    const bool wasVisible = isVisible();
    if (wasVisible)
        hide();
    twinkle->hide();
    auto& draw = theExModule.tavDrawLoad;
    if (draw.tavDraw_Show && draw.tavDraw_GetShow)
        draw.tavDraw_Show(draw.tavDraw_GetShow());
    ThiDlg_Screenshot pick;
    pick.mode = 0;
    record_prompt::Run(&pick);
    // Comes before the test for a cancelled pick, so the frame returns in both cases, at its old
    // area when cancelled.
    twinkle->show();
    twinkle->PaintFrame();
    if (pick.result == ThiDlg_Screenshot::Cancelled)
        return;
    twinkle->SetArea(pick.selection);
    recordPanel->SetSizeFields(twinkle->area.right - twinkle->area.left, twinkle->area.bottom - twinkle->area.top);
    if (wasVisible)
        ShowToolbarUnlessTray();
}

// Keeps the top edge and moves the bottom: top 100 and height 720 give bottom 820. An unchanged
// height does not touch the frame.
void CtavDlg::SetRecordHeight(int height)
{
    const RECT a = twinkle->area;
    if (a.bottom - a.top != height)
        twinkle->SetArea(RECT{a.left, a.top, a.right, a.top + height});
}

void CtavDlg::SetAudioSource(QString source)
{
    // The position in this list is the number sent to the recorder, so the order matters: the
    // second label sends 1. A text that matches none sends nothing.
    const QString names[] = {QStringLiteral("麦克风"), QStringLiteral("扬声器"), QStringLiteral("两者同时")};
    for (int i = 0; i < 3; ++i)
        if (source == names[i] && Rec().tavRecord_SetAudioType)
            Rec().tavRecord_SetAudioType(i);
}

// The first parameter tells how to read the second: 0 is a command (0 record, 1 close, 2 full
// screen, 3 pick an area), 1 a new width, 2 a new height, and 3 a pointer to the name of the sound
// source. Other values are ignored.
plat::LRESULT CtavDlg::OnRecordPanel(plat::WPARAM wp, plat::LPARAM lp)
{
    const RECT a = twinkle->area;
    switch (wp) {
    case 0:
        if (lp == 0) {
            RecordButton(false);
        } else if (lp == 1) {
            ShowToolbarUnlessTray();
            twinkle->hide();
            RecordSection.WriteRecordRect(a.left, a.top, a.right, a.bottom);
        } else if (lp == 2) {
            RecordFullScreen();
        } else if (lp == 3) {
            PickRecordArea();
        }
        break;
    case 1:
        if (a.right - a.left != lp)
            twinkle->SetArea(RECT{a.left, a.top, a.left + static_cast<int>(lp), a.bottom});
        break;
    case 2:
        SetRecordHeight(static_cast<int>(lp));
        break;
    case 3:
        // The pointed-to string must stay alive until this handler returns; a null pointer is
        // skipped.
        if (lp)
            SetAudioSource(*reinterpret_cast<const QString*>(lp));
        break;
    default:
        break;
    }
    return 0;
}

// Shows the recorder's UTF-8 error text, then stops the recording. A null text gives an empty
// message, and a non-zero first parameter is ignored.
plat::LRESULT CtavDlg::OnRecordError(plat::WPARAM wp, plat::LPARAM lp)
{
    if (wp != 0)
        return 0;
    const QString text = lp ? QString::fromUtf8(reinterpret_cast<const char*>(lp)) : QString();
    record_prompt::Box(this, text, QStringLiteral("提示"));
    StopRecord();
    return 0;
}

void CtavDlg::RegionShot()
{
    if (recordBusy_)
        return;
    BusyScope busy(recordBusy_);
    const bool wasVisible = isVisible();
    // The toolbar and its panels are hidden first so that they are not in the shot.
    hide();
    ClosePanels();
    ThiDlg_Screenshot shot;
    shot.mode = 1;
    record_prompt::Run(&shot);
    if (wasVisible)
        ShowToolbarUnlessTray();
    // The save dialog opens just for a shot that was chosen for saving and has a file; other
    // results end here.
    if (shot.result != ThiDlg_Screenshot::SaveChosen || shot.savedPath.isEmpty())
        return;
    const QString path = SaveFileDlg(QStringLiteral("图像"), QStringLiteral("*.jpg"));
    if (!path.isEmpty()) {
        // QFile::copy does not overwrite, so an existing file of that name has to go first.
        QFile::remove(path);
        QFile::copy(shot.savedPath, path);
    }
}

// Takes the whole screen with the toolbar hidden and hands the picture's path to the drawing
// module. An empty path, meaning there is no picture, is not passed on.
void CtavDlg::FullScreenShot()
{
    const bool wasVisible = isVisible();
    hide();
    ClosePanels();
    const QString path = SaveFullScreenShot();
    if (wasVisible)
        ShowToolbarUnlessTray();
    if (!path.isEmpty() && theExModule.tavDrawLoad.tavDraw_SetCopyImg)
        theExModule.tavDrawLoad.tavDraw_SetCopyImg(path);
}

// Leaving during a recording: the recorder finishes the file, which is moved
// out of the Temp folder (cleared at the next start) into the media folder.
void CtavDlg::FinishRecordingOnExit()
{
    if (RecordState == 4)
        return;
    Call(Rec().tavRecord_Video_SetState, 4);
    RecordState = 4;
    // The frame may already have been released, which sets the pointer to null.
    if (twinkle) {
        twinkle->recordMode = false;
        twinkle->blinking = false;
        twinkle->hide();
    }
    if (!QFileInfo(RecordFile).isFile())
        return;
    const QString dir = GetExeDir() + QStringLiteral("media/");
    QDir().mkpath(dir);
    const QString kept = dir + QFileInfo(RecordFile).fileName();
    // Copying is the fallback when the file cannot be moved. RecordFile changes after one of them
    // has worked, so it keeps naming a file that exists.
    if (QFile::rename(RecordFile, kept) || QFile::copy(RecordFile, kept)) {
        RecordFile = kept;
        WriteLog(("record:recording kept at exit: " + kept.toStdString()).c_str());
    }
}

// The recording frame: whether it is shown, showing or hiding it (a shown
// frame takes the shape of its current area), and hiding it while it covers
// the whole screen.
bool CtavDlg::RecordFrameVisible() const { return twinkle && twinkle->isVisible(); }

void CtavDlg::ShowRecordFrame(bool show)
{
    if (!twinkle)
        return;
    if (show) {
        twinkle->UpdateRegion();
        twinkle->show();
    } else {
        twinkle->hide();
    }
}

void CtavDlg::SetFrameHideWhenFullScreen(bool hide)
{
    if (!twinkle)
        return;
    twinkle->hideWhenFullScreen = hide;
    // Applies the new setting at once to a frame that may be on screen.
    twinkle->UpdateVisible();
}
