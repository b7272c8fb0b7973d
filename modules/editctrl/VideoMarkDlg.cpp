/*
 * Runs the shared course of a tool that works on marks: open a recording, mark it, start a job,
 * confirm and close. OpenFile switches the buttons off and the pane's state message brings them
 * back through OnPlayerState. After each change of marks FollowMarks lets the derived class set
 * the buttons that depend on them. OnStart calls the derived Start, which has to go through
 * BeginJob before it calls the engine, and Finished ends the job either way.
 */
#include "VideoMarkDlg.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "EditPrompt.h"
#include "Edit_Player.h"
#include "Edit_Player_Wav.h"
#include "ImgButton.h"
#include "PreviewMessages.h"

namespace {
const QString kTip = QStringLiteral("提示");
}

VideoMarkDlg::VideoMarkDlg(int templateId, QString title, QSize size, int markMode, Texts texts)
    : Edit_Dlg(templateId, nullptr, std::move(title)), size_(size), markMode_(markMode), texts_(std::move(texts))
{
}

VideoMarkDlg::~VideoMarkDlg()
{
    // The pane's load reports to this dialog: it ends first.
    if (pane_)
        pane_->CancelLoad();
}

void VideoMarkDlg::CreateControls()
{
    const char* names[] = {"open", "play", "previous", "next", "mark", "undo", "start"};
    const QString captions[] = {QStringLiteral("打开"),
                                QStringLiteral("播放"),
                                QStringLiteral("前一帧"),
                                QStringLiteral("后一帧"),
                                texts_.mark,
                                QStringLiteral("撤销标记"),
                                texts_.start};
    // Names, captions and buttons_ count from 0 while Button counts from 1, so entry 4, the mark
    // button, is Button(5).
    for (int k = 0; k < 7; ++k) {
        auto* b = new QPushButton(captions[k], this);
        b->setObjectName(QString::fromLatin1(names[k]));
        b->setAutoDefault(false);
        buttons_[static_cast<std::size_t>(k)] = b;
    }
    connect(Button(1), &QPushButton::clicked, this, [this] { OnOpen(); });
    connect(Button(2), &QPushButton::clicked, this, [this] { OnPlay(); });
    connect(Button(3), &QPushButton::clicked, this, [this] { pane_->StepBack(); });
    connect(Button(4), &QPushButton::clicked, this, [this] { pane_->StepForward(); });
    connect(Button(5), &QPushButton::clicked, this, [this] { OnMark(); });
    connect(Button(6), &QPushButton::clicked, this, [this] { OnUndoMark(); });
    connect(Button(7), &QPushButton::clicked, this, [this] { OnStart(); });

    pane_ = new Edit_Player(this);
    pane_->setObjectName(QStringLiteral("pane"));
    pane_->SetParentHwnd(Hwnd());
    pane_->SetBox([this](const QString& text) { edit_prompt::Box(this, text, kTip); });
    pane_->strip->marks.markMode = markMode_;
    pane_->show();
    for (int k = 2; k <= 7; ++k)
        Button(k)->setEnabled(false);
    Edit_Dlg::CreateControls();
}

void VideoMarkDlg::Layout()
{
    const int w = width();
    const int h = height();
    if (pane_) {
        pane_->setGeometry(10, 30, w - 20, h - 80);
        pane_->Layout();
    }
    // The test on the first button lets Layout run before CreateControls has made them.
    for (int k = 1; k <= 7 && buttons_[0]; ++k)
        Button(k)->setGeometry(10 + 90 * (k - 1), h - 35, 78, 28);
    if (ProgressBar())
        ProgressBar()->setGeometry(w - 160, h - 35, 150, 25);
    Edit_Dlg::Layout();
}

void VideoMarkDlg::Close()
{
    if (pane_ && pane_->loading) {
        edit_prompt::Box(this, QStringLiteral("正在解析文件"), kTip);
        return;
    }
    Edit_Dlg::Close();
}

// Centres a window of the size given to the constructor: 842 by 518 on a 1920 by 1080 screen goes
// to 539, 281 from the screen's corner. Without a screen the fallback rectangle has the window's
// own size, which puts it at 0, 0.
void VideoMarkDlg::Centre()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect r = s ? s->geometry() : QRect(QPoint(0, 0), size_);
    setGeometry(r.x() + (r.width() - size_.width()) / 2, r.y() + (r.height() - size_.height()) / 2, size_.width(),
                size_.height());
    Layout();
}

void VideoMarkDlg::OnOpen()
{
    OpenFile(ChooseMp4File());
}

void VideoMarkDlg::OpenFile(QString path)
{
    // A refused path returns before source_ changes, so the recording already open stays in use.
    if (busy || CheckInputVideo(path, QString()) != 0)
        return;
    source_ = path;
    pane_->Load(path);
    // Back when the pane reports the file loaded.
    SetButtons(false);
}

void VideoMarkDlg::SetButtons(bool on)
{
    for (int k = 1; k <= 7; ++k)
        Button(k)->setEnabled(on);
}

int VideoMarkDlg::MarkCount() const
{
    return static_cast<int>(pane_->strip->marks.marks.size());
}

void VideoMarkDlg::OnMark()
{
    pane_->strip->AddMark(-1);
    FollowMarks();
}

void VideoMarkDlg::OnUndoMark()
{
    pane_->strip->RemoveMark(true);
    FollowMarks();
}

// The derived Start must return at once on false. Nothing has been switched off at that point, so
// the dialog remains usable.
bool VideoMarkDlg::BeginJob(bool engineHasJob)
{
    if (!engineHasJob) {
        ShowError(QStringLiteral("视频编辑模块不可用"));
        return false;
    }
    Edit_Dlg::Start();
    SetButtons(false);
    return true;
}

void VideoMarkDlg::OnStart()
{
    Start();
    // Start reports nothing itself; busy tells whether a job is under way, and a refused one shows
    // no progress bar.
    if (busy) {
        ProgressBar()->setValue(0);
        ProgressBar()->show();
    }
}

void VideoMarkDlg::Finished()
{
    Edit_Dlg::Finished();
    ProgressBar()->hide();
    if (HasError()) {
        // The teacher may try again with the same marks.
        SetButtons(true);
        // SetButtons has just enabled the whole row, so this must follow it to switch off again
        // what the present marks do not allow.
        FollowMarks();
        return;
    }
    edit_prompt::Box(this, DoneText(texts_.finished, written_), kTip);
    // Comes after the base has finished the job and the user has dismissed the box; the dialog
    // serves one successful job.
    Close();
}

void VideoMarkDlg::OnPlayerState(int state)
{
    switch (state) {
    case kStatePaused:
        Button(2)->setText(QStringLiteral("播放"));
        break;
    case kStatePlaying:
        Button(2)->setText(QStringLiteral("暂停"));
        break;
    case kStateLoaded:
        // The argument false clears the marks of the previous recording, whereas OnUndoMark passes
        // true to take back one. FollowMarks comes afterwards so that it sees the empty strip.
        pane_->strip->RemoveMark(false);
        for (int k = 1; k <= 5; ++k)
            Button(k)->setEnabled(true);
        FollowMarks();
        // State 0 stands for a window not yet maximised. Picture and state are set along with the
        // size, so a later load finds 1 and leaves the window alone.
        if (MaxButton()->state == 0) {
            Maximise();
            MaxButton()->SetImage(MaxButton()->Path(1));
            MaxButton()->state = 1;
        }
        Button(2)->setText(QStringLiteral("播放"));
        pane_->update();
        break;
    default:
        break;
    }
}

plat::LRESULT VideoMarkDlg::WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp)
{
    if (msg == WM_EDITPLAYER_STATE) {
        OnPlayerState(static_cast<int>(wp));
        return 0;
    }
    return Edit_Dlg::WindowProc(msg, wp, lp);
}
