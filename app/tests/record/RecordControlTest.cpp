// The toolbar's recording control with a recorder that notes its calls, the
// frame's area rules and the outcomes of the save and selection dialogs.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QCheckBox>
#include <QMouseEvent>
#include <QStyleOptionSpinBox>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ConfigSection.h"
#include "NotingModules.h"
#include "RecordControl.h"
#include "RecordWindows.h"
#include "ScreenSettle.h"
#include "ToolbarShape.h"
#include "ToolbarStandIn.h"
#include "ToolbarView.h"
#include "messages/Messages.h"
#include "FileDialogs.h"
#include "ImgButton.h"
#include "LogWriter.h"
#include "PathUtil.h"
#include "RecordPrompt.h"
#include "Skin.h"
#include "EditProgress.h"
#include "RecordStates.h"
#include "SysMessages.h"
#include "ThiDlg_Record_Start.h"
#include "ThiDlg_Record.h"
#include "ThiDlg_Record_Set.h"
#include "ThiDlg_Save.h"
#include "ThiDlg_Screenshot.h"
#include "ThiDlg_Twinkle.h"
#include "tests/support/QtApp.h"

namespace {

// A recording control with the real frame and panel, the toolbar's stand-in
// and the test's modules: nothing else of the toolbar.
struct Recording {
    // The members are built in the order they are declared, and record takes references to view,
    // windows, settle and shape, so it must stay the last of them. Moving it up would hand it
    // objects that are not built yet.
    explicit Recording(ModuleFacade& modules) : windows(modules), record(view, windows, modules, settle, shape)
    {
        // The recording panel reports to the toolbar's window.
        view.windowIsToolbar = true;
        // The handler captures this, so a Recording has to stay where it was built; a copy would
        // still send the panel's messages to the first one.
        view.window.on[WM_RECORD_PANEL] = [this](plat::WPARAM wp, plat::LPARAM lp) {
            return record.OnRecordPanel(wp, lp);
        };
        record.InitRecording();
        // One microphone, whatever the test's sound server has.
        Panel()->microphoneCount = [] { return 1; };
    }
    // The release runs in the destructor's body, while the windows and the view that record refers
    // to are still alive.
    ~Recording() { record.ReleaseRecording(); }
    ThiDlg_Twinkle* Frame() const { return windows.Frame(); }
    ThiDlg_Record* Panel() const { return windows.Panel(); }
    // Pictures are counted from 0 here, while the tables in the tests count from 1 and subtract
    // one when they compare.
    int Picture(int id) const { return ToolbarStandIn::Get(view.state, id); }

    ToolbarStandIn view;
    ScreenSettle settle;
    ToolbarShape shape;
    RecordWindows windows;
    RecordControl record;
};

QApplication* App()
{
    return test_support::App<QApplication>();
}

// Modules whose recorder and editing engine answer as the real ones do for
// these steps and keep what they were asked.
class RecordControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        LogFileName = QStringLiteral("record_control.log");
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        // Notes each state asked for, in order. The answer to state 1, the preparation, is the one
        // a test can choose through prepareResult; the other states answer 0.
        modules.On(modules.tavRecord_Video_SetState, [this](int s) {
            videoCalls.push_back(s);
            return s == 1 ? prepareResult : 0;
        });
        // The recorder takes areas in steps of 8 by 4 pixels.
        modules.On(modules.tavRecord_CheckRect, [](RECT r, RECT* out) {
            // Integer division drops the remainder: 325 pixels of width become 320 and 243 of
            // height become 240. A width below 8 is answered with a rectangle of no width, which
            // is how an area is refused.
            const int w = (r.right - r.left) / 8 * 8;
            const int h = (r.bottom - r.top) / 4 * 4;
            *out = w < 8 ? RECT{r.left, r.top, r.left, r.top + h} : RECT{r.left, r.top, r.left + w, r.top + h};
        });
        modules.On(modules.tavRecord_SetRect, [this](RECT r, bool zoom) { rectCalls.push_back({r, zoom}); });
        modules.On(modules.tavRecord_Recover, [this] { ++recoverCalls; });
        // An arbitrary level that the panel test waits for on its level bar.
        modules.On(modules.tavRecord_GetSoundSize, [] { return 42; });
        modules.On(modules.tavRecord_SetAudioType, [this](int t) {
            audioTypes.push_back(t);
            return t;
        });
        // Joins the three arguments as source|percent|target, so that a test can compare a whole
        // job at once. No target file is written here; a test that needs one writes it itself.
        modules.On(modules.tavEdit_VideoAudioZoom, [this](std::string src, std::int32_t percent, std::string dst) {
            editCalls.push_back(src + "|" + std::to_string(percent) + "|" + dst);
        });
        // No zoom is under way in the recorder: the frame keeps its area.
        modules.Remove(modules.tavRecord_GetRect);
        // Stored anew before each test, because closing the panel stores its area and would
        // otherwise change the start of the next test. The area is 320 by 240 pixels.
        RecordSection.WriteRecordRect(100, 100, 420, 340);
        // Countdowns end at once; save dialogs are discarded unless a test says otherwise.
        record_prompt::SetBoxHook([this](const QString& text) {
            boxes.push_back(text);
            return QMessageBox::Yes;
        });
        // The test's own action runs first, inside the opening of the dialog, and the dialog is
        // ended afterwards. A countdown ended with Rejected still leads to a recording, while a
        // save dialog ended so discards it.
        record_prompt::SetDialogHook([this](QDialog* d) {
            if (onDialog)
                onDialog(d);
            // The end is queued because the dialog's own event loop has to be running before done
            // can leave it. With the dialog as context, the timer is dropped if the dialog is
            // destroyed first.
            QTimer::singleShot(0, d, [d]() { d->done(QDialog::Rejected); });
        });
    }
    // The hooks are shared by the whole program and some capture this fixture or a test's locals,
    // so they are cleared before those objects are gone.
    void TearDown() override
    {
        record_prompt::SetBoxHook({});
        record_prompt::SetDialogHook({});
        SetFileDialogHook({});
    }
    // Brings the control from idle to the given state.
    void Reach(Recording& r, int state)
    {
        // State 4 is idle. From there one press of the record button leads to 0 (recording), a
        // second to 2 (paused) and a third to 3 (recording again), so the presses below add up.
        // prepareResult must be 0 meanwhile, or the control never leaves 4.
        if (state == 4)
            return;
        r.record.RecordButton(false);
        if (state == 2 || state == 3)
            r.record.RecordButton(false);
        if (state == 3)
            r.record.RecordButton(false);
        // A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_EQ(r.record.RecordState(), state);
    }
    NotingModules modules;
    std::vector<int> videoCalls;
    // Any answer but 0 to the preparation keeps the control idle, as the rows with -1 and 1 in the
    // state table check.
    int prepareResult = 0;
    std::vector<std::pair<RECT, bool>> rectCalls;
    int recoverCalls = 0;
    std::vector<int> audioTypes;
    std::vector<std::string> editCalls;
    std::vector<QString> boxes;
    // Called with each dialog that passes the hook, the countdown included, so a test that expects
    // one kind of dialog must set it after Reach or check the type.
    std::function<void(QDialog*)> onDialog;
};

enum class Action { Record, Stop };

// One step of the control: the state it starts from, the button pressed, the recorder's answer to
// the preparation, and what must follow from it.
struct Row {
    int from;
    Action action;
    int prepare;
    // The states asked of the recorder during the step, in order; empty when the recorder must not
    // be called.
    std::vector<int> calls;
    int to;
    int recordPicture; // buttons 4 and 39 (1 Record, 2 RecPause, 3 RecKeepup)
    int stopPicture;   // button 5 (1 Web, 2 RecStop)
};

TEST_F(RecordControlTest, StateTableDrivesTheRecorderAndTheButtons)
{
    // In the first row the idle control asks for 1, gets 0, asks for 0 and ends in state 0. In the
    // next two rows the preparation fails, so 1 is the sole call and the control stays at 4.
    // Stopping while idle calls nothing.
    const Row rows[] = {
        {4, Action::Record, 0, {1, 0}, 0, 2, 2}, {4, Action::Record, -1, {1}, 4, 1, 1},
        {4, Action::Record, 1, {1}, 4, 1, 1},    {0, Action::Record, 0, {2}, 2, 3, 2},
        {2, Action::Record, 0, {3}, 3, 2, 2},    {3, Action::Record, 0, {2}, 2, 3, 2},
        {0, Action::Stop, 0, {4}, 4, 1, 1},      {2, Action::Stop, 0, {4}, 4, 1, 1},
        {3, Action::Stop, 0, {4}, 4, 1, 1},      {4, Action::Stop, 0, {}, 4, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "from " << row.from << " action " << static_cast<int>(row.action)
                                        << " prepare " << row.prepare);
        Recording dlg(modules);
        // The way to the starting state needs a preparation that succeeds; the row's own answer is
        // set after Reach, once the calls made on the way have been cleared.
        prepareResult = 0;
        Reach(dlg, row.from);
        videoCalls.clear();
        prepareResult = row.prepare;
        if (row.action == Action::Record)
            dlg.record.RecordButton(false);
        else
            dlg.record.StopRecord();
        EXPECT_EQ(videoCalls, row.calls);
        EXPECT_EQ(dlg.record.RecordState(), row.to);
        for (int id : {4, 39})
            EXPECT_EQ(dlg.Picture(id), row.recordPicture - 1) << "button " << id;
        EXPECT_EQ(dlg.Picture(5), row.stopPicture - 1);
        // The frame blinks while something is being recorded, in states 0 and 3, and stands still
        // when paused or idle.
        EXPECT_EQ(dlg.Frame()->blinking, row.to == 0 || row.to == 3);
        EXPECT_FALSE(dlg.record.RecordBusy());
    }
}

// The recorder's report that its output could not be opened shows its text
// and ends the recording; a report of another kind is not the recorder's.
TEST_F(RecordControlTest, RecorderErrorShowsItsTextAndEndsTheRecording)
{
    Recording r(modules);
    Reach(r, tav_record::kStart);
    const std::string text = "打开录制文件失败，失败代码 13\n请重试！";
    // The message carries a bare pointer to the UTF-8 text, so the string has to outlive both
    // calls below.
    const auto lp = reinterpret_cast<plat::LPARAM>(text.c_str());
    EXPECT_EQ(r.record.OnRecordError(tav_record::kOutputFailed + 1, lp), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(r.record.RecordState(), tav_record::kStart);
    EXPECT_EQ(r.record.OnRecordError(tav_record::kOutputFailed, lp), 0);
    // The first box is the one compared, so further boxes shown while the recording ends would not
    // disturb the check.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), QString::fromStdString(text));
    EXPECT_EQ(r.record.RecordState(), tav_record::kIdle);
}

TEST_F(RecordControlTest, HotKeysDuringCountdownOrSaveStartNoSecondRecording)
{
    Recording dlg(modules);
    int dialogs = 0;
    // Runs inside each open dialog and tries every way to start or stop from there. The control
    // has to ignore them all, since it is still in the middle of the step that opened the dialog.
    onDialog = [&](QDialog*) {
        ++dialogs;
        // F9, F10 and the panel's start.
        dlg.record.RecordCommand();
        dlg.record.StopCommand();
        // Takes the panel's path: the view's handler passes the message on to OnRecordPanel.
        plat::SendMessage(dlg.view.Hwnd(), WM_RECORD_PANEL, 0, 0);
    };
    dlg.record.RecordButton(false); // countdown
    // One preparation and one start. A second recording begun from inside the countdown would add
    // calls here.
    EXPECT_EQ(videoCalls, (std::vector<int>{1, 0}));
    EXPECT_EQ(dlg.record.RecordState(), 0);
    videoCalls.clear();
    dlg.record.StopRecord(); // save dialog
    EXPECT_EQ(videoCalls, (std::vector<int>{4}));
    EXPECT_EQ(dlg.record.RecordState(), 4);
    // The countdown and the save dialog. A key that got through would have opened a third.
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(dlg.record.RecordBusy());
}

TEST_F(RecordControlTest, F9OpensThePanelWithTheSavedAreaThenStarts)
{
    Recording dlg(modules);
    // The first press opens the panel and the frame without calling the recorder; the second, with
    // the panel open, starts the recording, hides the panel and puts the frame into its recording
    // mode.
    dlg.record.RecordCommand();
    EXPECT_TRUE(dlg.Panel()->isVisible());
    EXPECT_TRUE(dlg.Frame()->isVisible());
    EXPECT_EQ(dlg.Frame()->area.left, 100);
    EXPECT_EQ(dlg.Frame()->area.right, 420);
    EXPECT_TRUE(videoCalls.empty());
    dlg.record.RecordCommand();
    EXPECT_EQ(dlg.record.RecordState(), 0);
    EXPECT_FALSE(dlg.Panel()->isVisible());
    EXPECT_TRUE(dlg.Frame()->recordMode);
    dlg.record.StopCommand();
    EXPECT_EQ(dlg.record.RecordState(), 4);
}

TEST_F(RecordControlTest, AreaRefusedByTheRecorderKeepsIdle)
{
    Recording dlg(modules);
    // 5 pixels of width round down to 0, so the recorder's check returns an empty area. The
    // refusal comes before the preparation, hence no state call at all.
    dlg.Frame()->area = RECT{10, 10, 15, 200}; // narrower than the recorder takes
    dlg.record.RecordButton(false);
    EXPECT_EQ(dlg.record.RecordState(), 4);
    EXPECT_TRUE(videoCalls.empty());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), QStringLiteral("录制区域不正确，请重新输入!"));
}

TEST_F(RecordControlTest, LeavingDuringARecordingOrItsSaveDialogKeepsIt)
{
    struct Case {
        const char* name;
        bool inSaveDialog; // the program ends while the save dialog is open
    } cases[] = {{"recording", false}, {"save dialog", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording dlg(modules);
        dlg.record.RecordButton(false);
        ASSERT_EQ(dlg.record.RecordState(), 0);
        // The test's recorder writes no file, so the test puts one where the control expects its
        // recording; otherwise there would be nothing to keep.
        QFile f(dlg.record.RecordFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("recorded");
        f.close();
        videoCalls.clear();
        if (c.inSaveDialog) {
            // The end of the program is played from inside the save dialog. The cast keeps any
            // other dialog from setting it off.
            onDialog = [&dlg](QDialog* d) {
                if (qobject_cast<ThiDlg_Save*>(d))
                    dlg.record.FinishRecordingOnExit();
            };
            dlg.record.StopCommand();
            // The lambda refers to this round's dlg, which is destroyed at the end of the loop
            // body.
            onDialog = {};
        } else {
            dlg.record.FinishRecordingOnExit();
        }
        // One stop in both cases: when the save dialog is open the recorder has already been
        // stopped, and leaving must not stop it again.
        EXPECT_EQ(videoCalls, (std::vector<int>{4}));
        EXPECT_EQ(dlg.record.RecordState(), 4);
        // RecordFile now names the kept file under media/. In the save dialog case it survives
        // even though the hook rejects the dialog afterwards.
        EXPECT_TRUE(dlg.record.RecordFile().startsWith(GetExeDir() + QStringLiteral("media/")))
            << dlg.record.RecordFile().toStdString();
        EXPECT_TRUE(QFile::exists(dlg.record.RecordFile()));
        QFile::remove(dlg.record.RecordFile());
    }
}

// Zoom: the recorder pauses around the pick and resumes only when it ran.
TEST_F(RecordControlTest, ZoomPausesAroundThePickAndKeepsAPause)
{
    // State 2 is a pause the teacher made, so the pick is followed by no resume (3). States 0 and
    // 3 were running and are resumed whether the pick was confirmed or cancelled.
    struct Case {
        int state;
        bool confirm;
        std::vector<int> calls;
    } cases[] = {{0, true, {2, 3}}, {2, true, {2}}, {3, false, {2, 3}}, {2, false, {2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " confirm " << c.confirm);
        Recording dlg(modules);
        prepareResult = 0;
        // Cleared before Reach, because the previous round's action expects an area pick and would
        // fail on the countdown dialog; it also refers to objects that no longer exist.
        onDialog = nullptr;
        Reach(dlg, c.state);
        videoCalls.clear();
        rectCalls.clear();
        onDialog = [&](QDialog* d) {
            auto* pick = qobject_cast<ThiDlg_Screenshot*>(d);
            ASSERT_NE(pick, nullptr);
            EXPECT_EQ(pick->mode, 0);
            if (!c.confirm)
                return;
            // Plays the teacher's part: a selection is set by hand and confirmed. The picture file
            // this leaves behind is of no use here and is removed.
            pick->hasSelection = true;
            pick->selection = RECT{200, 100, 520, 340};
            pick->Finish(ThiDlg_Screenshot::Confirmed);
            QFile::remove(pick->savedPath);
        };
        dlg.record.ZoomButton(6);
        EXPECT_EQ(videoCalls, c.calls);
        EXPECT_EQ(dlg.record.RecordState(), c.state);
        if (!c.confirm) {
            // A cancelled pick leaves the recorder's area and the button's picture as they were,
            // although the recording was paused for it.
            EXPECT_TRUE(rectCalls.empty());
            EXPECT_EQ(dlg.Picture(6), 1);
            continue;
        }
        ASSERT_EQ(rectCalls.size(), 1u);
        // The second value is the zoom flag, telling this change of area from a plain one.
        EXPECT_TRUE(rectCalls[0].second);
        EXPECT_EQ(rectCalls[0].first.left, 200);
        EXPECT_EQ(dlg.Picture(6), 2); // Recover.bmp
        EXPECT_TRUE(dlg.Frame()->zoomHidden);
        EXPECT_TRUE(dlg.view.busy[6]);
        // fps 10 x zoom 2: 23 ticks; the first shows 95 percent.
        dlg.record.ZoomTick();
        EXPECT_EQ(dlg.view.percent[6], 95);
        // With the tick above these make 23, which ends the zoom: the frame shows again and the
        // button is no longer busy.
        for (int i = 0; i < 22; ++i)
            dlg.record.ZoomTick();
        EXPECT_FALSE(dlg.Frame()->zoomHidden);
        EXPECT_FALSE(dlg.view.busy[6]);
        // The same button now leads back to the full area through the recorder's Recover, and its
        // first picture returns.
        dlg.record.ZoomButton(6); // back out
        EXPECT_EQ(recoverCalls, 1);
        EXPECT_EQ(dlg.Picture(6), 1);
        // The counter belongs to the fixture and would otherwise carry over into the next case.
        recoverCalls = 0;
    }
    onDialog = nullptr;
}

TEST_F(RecordControlTest, ZoomOnTheSlideShowButtonWhileIdleOnlySaysSo)
{
    Recording dlg(modules);
    dlg.record.ZoomButton(40);
    EXPECT_TRUE(videoCalls.empty());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), QStringLiteral("录制中才能使用变焦功能!"));
}

TEST_F(RecordControlTest, PanelMetersAndReportsItsChoices)
{
    RecordSection.WriteRecordOptions(false, 10, 2, 2, true, 70);
    Recording dlg(modules);
    dlg.record.RecordCommand();
    ThiDlg_Record* panel = dlg.Panel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->Metering());
    // The stored source 2 is passed on as soon as the panel opens, without the teacher choosing
    // anything.
    EXPECT_EQ(audioTypes, (std::vector<int>{2})); // the source "两者同时" reached the recorder
    QElapsedTimer t;
    t.start();
    // The meter is fed through the event loop, so events are processed until the level arrives.
    // After 2 seconds the loop gives up and the check below fails instead of hanging.
    while (panel->LevelBar()->value() != 42 && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(panel->LevelBar()->value(), 42);
    // Typed sizes move the frame; a width above the screen is cut to it, an
    // emptied field changes nothing.
    panel->WidthField()->setText(QStringLiteral("400"));
    EXPECT_EQ(dlg.Frame()->area.right - dlg.Frame()->area.left, 400);
    panel->WidthField()->setText(QStringLiteral("99999"));
    EXPECT_EQ(panel->WidthField()->text().toInt(), PrimaryScreenSize().width());
    panel->HeightField()->setText(QString());
    // The height is still that of the stored area, 340 - 100.
    EXPECT_EQ(dlg.Frame()->area.bottom - dlg.Frame()->area.top, 240);
    // Closing the panel hides the frame and stores the area.
    panel->CloseDlg();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->Metering());
    EXPECT_FALSE(dlg.Frame()->isVisible());
    // The stored width is the one after the cut to the screen, not the typed 99999.
    const RECT stored = RecordSection.ReadRecordRect();
    EXPECT_EQ(stored.right - stored.left, PrimaryScreenSize().width());
}

// Without a microphone only the speaker's sound can be recorded, and the
// panel says so each time it opens.
TEST_F(RecordControlTest, WithoutAMicrophoneOnlyTheSpeakerIsOffered)
{
    RecordSection.WriteRecordOptions(false, 10, 2, 2, true, 70);
    Recording dlg(modules);
    // Replaces the single microphone set by Recording's constructor. It has to happen before the
    // panel opens, as the list of sources depends on it.
    dlg.Panel()->microphoneCount = [] { return 0; };
    const QString warning = QStringLiteral("未检测到麦克风连接，当前只能使用扬声器录音！");
    for (int open = 1; open <= 2; ++open) {
        dlg.record.RecordCommand();
        ThiDlg_Record* panel = dlg.Panel();
        ASSERT_TRUE(panel->isVisible());
        ASSERT_EQ(panel->SourceBox()->count(), 1);
        EXPECT_EQ(panel->SourceBox()->currentText(), QStringLiteral("扬声器"));
        EXPECT_EQ(panel->audiotype, 1);
        // The count of this text must equal the number of openings so far: once after the first,
        // twice after the second.
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), warning), open);
        EXPECT_EQ(audioTypes.back(), 1); // the speaker reached the recorder
        panel->CloseDlg();
    }
    RecordOptions o;
    RecordSection.ReadRecordOptions(o);
    // The stored source was 2; the panel fell back to 1 and closing it stored that. This is why
    // the speaker is still chosen below when the microphone is back.
    EXPECT_EQ(o.audiotype, 1);
    // With a microphone again, all three sources and the stored choice.
    dlg.Panel()->microphoneCount = [] { return 1; };
    dlg.record.RecordCommand();
    EXPECT_EQ(dlg.Panel()->SourceBox()->count(), 3);
    EXPECT_EQ(dlg.Panel()->SourceBox()->currentText(), QStringLiteral("扬声器"));
    dlg.Panel()->CloseDlg();
}

// The full-screen screenshot of the tool panel: kept in media/截屏/, then
// the save dialog, and a copy where the teacher saves it.
TEST_F(RecordControlTest, FullScreenShotIsKeptAndCopiedWhereTheTeacherSaves)
{
    Recording dlg(modules);
    QTemporaryDir dir;
    const QString shots = ThiDlg_Screenshot::MediaShotDir();
    // The folder may already hold pictures, so the new one is found by taking the earlier names
    // out of a later listing.
    const QStringList before = QDir(shots).entryList(QDir::Files);
    const QString target = dir.filePath(QStringLiteral("课堂"));
    QString seen;
    SetFileDialogHook([&](QFileDialog* d) {
        seen = d->windowTitle() + QLatin1Char('|') + d->nameFilters().join(QLatin1Char(';'));
        QTimer::singleShot(0, d, [d, target]() {
            d->selectFile(target);
            // QFileDialog's accept is protected, while QDialog's is public and virtual; the cast
            // makes the call possible and it still reaches the file dialog's own version.
            static_cast<QDialog*>(d)->accept();
        });
    });
    dlg.record.FullScreenShot();
    EXPECT_EQ(seen, QStringLiteral("图像|图像 (*.jpg)"));
    QStringList made = QDir(shots).entryList(QDir::Files);
    for (const QString& b : before)
        made.removeOne(b);
    ASSERT_EQ(made.size(), 1);
    const QImage kept(shots + made.first());
    EXPECT_EQ(kept.size(), PrimaryScreenSize());
    // The chosen name had no extension, so .jpg must have been added to it.
    QFile copy(target + QStringLiteral(".jpg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    QFile original(shots + made.first());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Equal bytes show that the kept file was copied, not encoded a second time.
    EXPECT_EQ(copy.readAll(), original.readAll());
    original.remove();

    // Cancelled: the picture stays in media/截屏/ alone.
    SetFileDialogHook([](QFileDialog* d) { QTimer::singleShot(0, d, [d]() { d->reject(); }); });
    dlg.record.FullScreenShot();
    made = QDir(shots).entryList(QDir::Files);
    for (const QString& b : before)
        made.removeOne(b);
    ASSERT_EQ(made.size(), 1);
    QFile::remove(shots + made.first());
}

// A rectangle before and after KeepOnScreen; out is compared only when ok is true.
struct ClampCase {
    RECT in;
    bool ok;
    RECT out;
};

namespace {
// One click on the up (or down) arrow of a spin box, as the mouse gives it.
void ClickArrow(QSpinBox* box, bool up)
{
    // The arrow's place depends on the style in use, so the style is asked for it with an option
    // filled in by hand, and the click goes to the centre of the answer.
    QStyleOptionSpinBox opt;
    opt.initFrom(box);
    opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect r =
        box->style()->subControlRect(QStyle::CC_SpinBox, &opt, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, box);
    const QPointF at = r.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    // The release also ends the auto-repeat that the press starts; without it the box could go on
    // stepping while the test runs.
    QApplication::sendEvent(box, &release);
}
} // namespace

// The options dialog hands back what it was given until an arrow is
// clicked; the arrows keep the values within their ranges, and each
// "恢复默认值" puts its own row back to the default.
TEST_F(RecordControlTest, OptionsKeepTheirRangesAndRestoreTheirDefaults)
{
    struct Case {
        const char* what;
        int fps, zoom;
        int fpsClicks, zoomClicks; // arrow clicks, up when positive
        int fpsAfter, zoomAfter;
    };
    // The ranges are 5 to 25 for fps and 1 to 5 for zoom. A value outside is first brought to the
    // nearest end and then stepped: 30 goes to 25 and one click down gives 24, while 1 goes to 5
    // and one click up gives 6. At an end, further clicks change nothing.
    const Case cases[] = {
        {"no click keeps even values outside the ranges", 30, 9, 0, 0, 30, 9},
        {"up from above the range stops at the top", 30, 9, 1, 1, 25, 5},
        {"down from above the range steps from the top", 30, 9, -1, -1, 24, 4},
        {"up at the top stays", 25, 5, 3, 3, 25, 5},
        {"down at the bottom stays", 5, 1, -2, -2, 5, 1},
        {"below the range steps up from the bottom", 1, 0, 1, 1, 6, 2},
        {"within the ranges", 10, 2, 4, -1, 14, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThiDlg_Record_Set dlg(true, c.fps, c.zoom);
        dlg.show();
        EXPECT_EQ(dlg.FpsBox()->text(), QString::number(c.fps));
        EXPECT_EQ(dlg.ZoomBox()->text(), QString::number(c.zoom));
        for (int i = 0; i < std::abs(c.fpsClicks); ++i)
            ClickArrow(dlg.FpsBox(), c.fpsClicks > 0);
        for (int i = 0; i < std::abs(c.zoomClicks); ++i)
            ClickArrow(dlg.ZoomBox(), c.zoomClicks > 0);
        dlg.CloseDlg();
        EXPECT_EQ(dlg.fps, c.fpsAfter);
        EXPECT_EQ(dlg.zoom, c.zoomAfter);
        EXPECT_EQ(dlg.FpsBox()->text(), QString::number(c.fpsAfter));
        // The tick passed to the constructor comes back unchanged whatever the arrows did.
        EXPECT_TRUE(dlg.main);
    }

    // Each button restores its own row only, from any value.
    ThiDlg_Record_Set dlg(false, 30, 4);
    dlg.show();
    const QList<QPushButton*> buttons = dlg.findChildren<QPushButton*>();
    EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(),
                            [](QPushButton* b) { return b->text() == QStringLiteral("恢复默认值"); }),
              2);
    dlg.FpsDefault()->click();
    EXPECT_EQ(dlg.fps, 10);
    EXPECT_EQ(dlg.FpsBox()->text(), QStringLiteral("10"));
    EXPECT_EQ(dlg.zoom, 4);
    ClickArrow(dlg.FpsBox(), true);
    ClickArrow(dlg.ZoomBox(), false);
    // Here the values are read with the dialog still open, so fps and zoom must follow every click
    // and not wait for CloseDlg.
    EXPECT_EQ(dlg.fps, 11);
    EXPECT_EQ(dlg.zoom, 3);
    dlg.ZoomDefault()->click();
    EXPECT_EQ(dlg.zoom, 2);
    EXPECT_EQ(dlg.ZoomBox()->text(), QStringLiteral("2"));
    EXPECT_EQ(dlg.fps, 11);
    // The tick for the toolbar is its own.
    dlg.MainBox()->click();
    EXPECT_TRUE(dlg.main);
    dlg.CloseDlg();
}

TEST(RecordArea, KeptOnScreenAndNeverTooSmall)
{
    const ClampCase cases[] = {
        {{100, 100, 420, 340}, true, {100, 100, 420, 340}},
        {{420, 340, 100, 100}, true, {100, 100, 420, 340}},        // corners swapped
        {{-50, -20, 270, 220}, true, {0, 0, 320, 240}},            // moved inside
        {{1800, 1000, 2120, 1240}, true, {1600, 840, 1920, 1080}}, // moved inside
        {{-100, -100, 2500, 1500}, true, {0, 0, 1920, 1080}},      // cut to the screen
        {{10, 10, 17, 200}, false, {}},                            // below 8 wide
        {{10, 10, 200, 13}, false, {}},                            // below 4 high
        {{10, 10, 10, 10}, false, {}},
    };
    for (const ClampCase& c : cases) {
        // KeepOnScreen changes the rectangle it is given, so it works on a copy. For the area at
        // 1800, 1000 the size of 320 by 240 is kept and the corner moves to 1920 - 320 = 1600 and
        // 1080 - 240 = 840.
        RECT r = c.in;
        EXPECT_EQ(ThiDlg_Twinkle::KeepOnScreen(r, 1920, 1080), c.ok) << c.in.left << "," << c.in.top;
        if (c.ok) {
            EXPECT_EQ(r.left, c.out.left);
            EXPECT_EQ(r.top, c.out.top);
            EXPECT_EQ(r.right, c.out.right);
            EXPECT_EQ(r.bottom, c.out.bottom);
        }
    }
}

TEST(RecordFrame, BracketsShape)
{
    App();
    // 400 x 200: arms of 100 pixels, the ring 4 pixels wide.
    const QRegion r = ThiDlg_Twinkle::FrameRegion(400, 200);
    EXPECT_TRUE(r.contains(QPoint(0, 0)));
    // The last pixel inside both the arm and the ring; 100, 0 below is the first one past the arm,
    // and 200, 100 lies in the open middle.
    EXPECT_TRUE(r.contains(QPoint(99, 3)));
    EXPECT_FALSE(r.contains(QPoint(100, 0)));
    EXPECT_FALSE(r.contains(QPoint(200, 100)));
    EXPECT_TRUE(r.contains(QPoint(399, 199)));
    EXPECT_TRUE(ThiDlg_Twinkle::FrameRegion(400, 100).isEmpty()); // H <= q
}

// Gives the save dialog a folder of its own with a small recording in it. The contents are single
// letters, "R" for the recording and "P" for the processed copy, so that a saved file shows which
// one it came from.
class SaveDialog : public RecordControlTest {
protected:
    void SetUp() override
    {
        RecordControlTest::SetUp();
        dir = GetExeDir() + QStringLiteral("save_case/");
        // Files left by an earlier run would spoil the checks for files that must not exist.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        recorded = dir + QStringLiteral("recorded.mp4");
        Write(recorded, "R");
    }
    static void Write(const QString& path, const char* text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A file that cannot be opened reads as empty, so comparing with a known text also checks that
    // it exists.
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void ChooseFile(const QString& path)
    {
        // The path is captured by value, since the hook and its timer run after ChooseFile has
        // returned.
        SetFileDialogHook([path](QFileDialog* d) {
            QTimer::singleShot(0, d, [d, path]() {
                d->selectFile(path);
                static_cast<QDialog*>(d)->accept();
            });
        });
    }
    QString dir, recorded;
};

TEST_F(SaveDialog, JobDoneSavesTheProcessedCopy)
{
    RecordSection.WriteInt(QStringLiteral("audio_volume"), 60);
    ThiDlg_Save save(modules, recorded);
    // The constructor itself starts the job; the volume stored before it is the percentage handed
    // over.
    ASSERT_EQ(editCalls.size(), 1u);
    EXPECT_EQ(editCalls[0], (recorded + "|60|" + save.processedFile).toStdString());
    for (int id = 1; id <= 4; ++id)
        EXPECT_FALSE(save.Button(id)->isEnabled());
    plat::SendMessage(save.Hwnd(), WM_EDIT_PROGRESS, tav_edit::kPercent, 50);
    EXPECT_EQ(save.Bar()->value(), 50);
    // Must be written before the report: a success without a processed file is treated as a
    // failure.
    Write(save.processedFile, "P");
    plat::SendMessage(save.Hwnd(), WM_EDIT_PROGRESS, tav_edit::kDone, 0);
    EXPECT_EQ(save.Text()->text(), QStringLiteral("处理完成"));
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE(save.Button(id)->isEnabled());
    // A name that is not mp4 is refused and nothing is copied.
    ChooseFile(dir + QStringLiteral("lesson.avi"));
    save.OnButton(3);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("lesson.avi")));
    ChooseFile(dir + QStringLiteral("lesson.MP4"));
    // The extension is accepted in capitals too. Button 2 saves and then ends the dialog with the
    // upload result, where button 3 ends it with Accepted.
    save.OnButton(2);
    EXPECT_EQ(save.result(), ThiDlg_Save::kUploadResult);
    EXPECT_EQ(Read(dir + QStringLiteral("lesson.MP4")), QByteArray("P"));
    EXPECT_EQ(save.GetSavedPath(), dir + QStringLiteral("lesson.MP4"));
    QFile::remove(save.processedFile);
}

TEST_F(SaveDialog, JobFailedSaysSoAndSavesTheRecording)
{
    ThiDlg_Save save(modules, recorded);
    plat::SendMessage(save.Hwnd(), WM_EDIT_PROGRESS, tav_edit::kDone, 1);
    EXPECT_EQ(save.Text()->text(), QStringLiteral("处理失败"));
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().contains(QStringLiteral("失败")));
    ChooseFile(dir + QStringLiteral("kept.mp4"));
    save.OnButton(3);
    EXPECT_EQ(save.result(), QDialog::Accepted);
    // After a failed job the untouched recording is what gets saved, and the recording itself
    // stays in place.
    EXPECT_EQ(Read(dir + QStringLiteral("kept.mp4")), QByteArray("R"));
    EXPECT_TRUE(QFile::exists(recorded));
}

TEST_F(SaveDialog, ReportedSuccessWithoutFileCountsAsFailure)
{
    // With neither the recording nor a processed copy there is nothing to save, so buttons 2 and 3
    // stay off and only 4, the discard, works.
    QFile::remove(recorded);
    ThiDlg_Save save(modules, recorded);
    plat::SendMessage(save.Hwnd(), WM_EDIT_PROGRESS, tav_edit::kDone, 0);
    EXPECT_TRUE(save.jobFailed);
    EXPECT_FALSE(save.Button(2)->isEnabled());
    EXPECT_FALSE(save.Button(3)->isEnabled());
    EXPECT_TRUE(save.Button(4)->isEnabled());
    // Even when called, no missing file is copied.
    ChooseFile(dir + QStringLiteral("none.mp4"));
    EXPECT_FALSE(save.SaveAs());
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("none.mp4")));
    EXPECT_EQ(boxes.back(), QStringLiteral("另存为失败"));
}

// A teacher's own file that merely has a temporary-looking name is left
// alone; an existing target is replaced whole, and no work file remains.
TEST_F(SaveDialog, SaveAsBesideFilesOfTheSameName)
{
    ThiDlg_Save save(modules, recorded);
    plat::SendMessage(save.Hwnd(), WM_EDIT_PROGRESS, tav_edit::kDone, 1); // the recording itself is saved
    const QString target = dir + QStringLiteral("lesson.mp4");
    Write(target + QStringLiteral(".part"), "teacher's part");
    Write(target, "older lesson");
    // The teacher has confirmed replacing the older lesson.
    SetFileDialogHook([target](QFileDialog* d) {
        // A plain Chinese caption; the filter keeps its name.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("另存为"));
        EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("MP4 Files (*.mp4)")});
        // The target exists, so without this option the file dialog would stop to ask about
        // replacing it and the test would wait on that question.
        d->setOption(QFileDialog::DontConfirmOverwrite);
        QTimer::singleShot(0, d, [d, target]() {
            d->selectFile(target);
            static_cast<QDialog*>(d)->accept();
        });
    });
    ASSERT_TRUE(save.SaveAs());
    EXPECT_EQ(Read(target), QByteArray("R"));
    EXPECT_EQ(Read(target + QStringLiteral(".part")), QByteArray("teacher's part"));
    // Hidden files are listed as well, so that a leftover work file cannot escape the count. The
    // two expected names are lesson.mp4 and the teacher's lesson.mp4.part.
    const QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left.filter(QStringLiteral("lesson")).size(), 2) << left.join(QLatin1Char(' ')).toStdString();
}

TEST_F(SaveDialog, DiscardAsksFirst)
{
    ThiDlg_Save save(modules, recorded);
    // A new dialog's result is already 0, the same as Rejected. Starting from -1 lets the test see
    // that answering No leaves the dialog unfinished.
    save.setResult(-1);
    record_prompt::SetBoxHook([](const QString&) { return QMessageBox::No; });
    save.OnButton(4);
    EXPECT_EQ(save.result(), -1);
    record_prompt::SetBoxHook([](const QString&) { return QMessageBox::Yes; });
    save.OnButton(4);
    EXPECT_EQ(save.result(), QDialog::Rejected);
}

TEST(AreaPick, SelectionRulesAndEscapeCancels)
{
    App();
    struct Case {
        // A click without dragging gives 80 pixels from an even corner, 10 to 90, but 81 from an
        // odd one, 11 to 92. A dragged 301 by 201 is cut to 300 by 200.
        RECT in, out;
    } cases[] = {
        {{10, 10, 10, 10}, {10, 10, 90, 90}}, // a click
        {{11, 13, 11, 13}, {11, 13, 92, 94}}, // odd corner: 81
        {{0, 0, 301, 201}, {0, 0, 300, 200}}, // even sizes
    };
    for (const Case& c : cases) {
        const RECT r = ThiDlg_Screenshot::FinishSelection(c.in);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
    // The selection reaches down to 1070 on a screen 1080 high, so the button moves up to 1040,
    // inside the selection, to stay visible.
    EXPECT_EQ(ThiDlg_Screenshot::ButtonRect(RECT{0, 0, 200, 1070}, 0, 1080).top, 1040);
    EXPECT_EQ(ThiDlg_Screenshot::ButtonRect(RECT{0, 0, 200, 500}, 1, 1080).left, 150);

    NotingModules modules;
    ThiDlg_Screenshot pick(modules);
    // Confirming without a selection ends as a cancel, so a caller that sees Confirmed can rely on
    // having an area.
    pick.Finish(ThiDlg_Screenshot::Confirmed); // nothing selected
    EXPECT_EQ(pick.result, ThiDlg_Screenshot::Cancelled);
    ThiDlg_Screenshot esc(modules);
    esc.hasSelection = true;
    esc.selection = RECT{10, 10, 200, 200};
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&esc, &key);
    // Escape wins even though a selection exists, and no picture is written.
    EXPECT_EQ(esc.result, ThiDlg_Screenshot::Cancelled);
    EXPECT_TRUE(esc.savedPath.isEmpty());
}

TEST(AreaPick, ConfirmWritesTheSelectionIntoTheMediaFolder)
{
    App();
    NotingModules modules;
    ThiDlg_Screenshot pick(modules);
    pick.mode = 1;
    // A picture of the test's own takes the place of the screen, so the result does not depend on
    // the desktop.
    pick.screen = QImage(400, 300, QImage::Format_RGB32);
    pick.screen.fill(Qt::blue);
    pick.hasSelection = true;
    pick.selection = RECT{10, 20, 110, 100};
    pick.Finish(ThiDlg_Screenshot::SaveChosen);
    EXPECT_EQ(pick.result, ThiDlg_Screenshot::SaveChosen);
    ASSERT_TRUE(pick.savedPath.startsWith(GetExeDir() + QStringLiteral("media/截屏/")));
    const QImage saved(pick.savedPath);
    // Right and bottom are exclusive: 110 - 10 by 100 - 20 pixels.
    EXPECT_EQ(saved.size(), QSize(100, 80));
    QFile::remove(pick.savedPath);
}

} // namespace
