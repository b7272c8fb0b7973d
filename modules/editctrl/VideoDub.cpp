/*
 * Replaces or underlays the sound of a marked range in a recording, one result building on the
 * last. A take runs from OnRecord through the pane's range-end message and a short timer to
 * RangeEnded, which trims the narration and starts the engine; OnBgMusic starts a job without
 * recording. Both write to new temp files, and Finished makes the result current_ while source_
 * keeps the opened path. As long as the two are equal, current_ is the user's own file and must
 * not be deleted; once they differ it is a temp result that this dialog removes. The flags
 * recording_ and unsaved_ decide which buttons and questions appear.
 */
#include "VideoDub.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

#include "EditPrompt.h"
#include "Edit_Player.h"
#include "Edit_Player_Wav.h"
#include "ModuleFacade.h"
#include "RecordStates.h"
#include "ImgButton.h"
#include "PathUtil.h"
#include "PreviewMessages.h"
#include "VideoBgMusic.h"
#include "WavFile.h"

namespace {
const QString kTip = QStringLiteral("提示");
const char* const kCaptions[] = {nullptr,    "打开",     "播放",     "前一帧",   "后一帧",   "标记头",
                                 "标记全部", "试听片段", "开始配音", "停止配音", "背景音乐", "保存视频"};
const QString kHead = QStringLiteral("标记头");
const QString kTail = QStringLiteral("标记尾");
const QString kStartDub = QStringLiteral("开始配音");
const QString kStopDub = QStringLiteral("停止配音");

// A fresh GUID in each name keeps a new result apart from the one the pane is still showing and
// the engine is reading from.
QString TempName(const char* ext)
{
    return GetTempDir() + NewGuidString() + QString::fromLatin1(ext);
}

// A narration the recorder wrote: a WAV with at least one sample.
bool HasSound(const QString& wav)
{
    // A plain PCM WAV header takes 44 bytes, so a file of exactly that size holds no samples.
    // QFileInfo gives 0 for a file that does not exist, which therefore counts as no sound too.
    return QFileInfo(wav).size() > 44;
}
} // namespace

VideoDub::VideoDub(QWidget*) : Edit_Dlg(kTemplateId, nullptr, QStringLiteral("视频配音"))
{
    setObjectName(QStringLiteral("VideoDub"));
    // One shot per range end: the wait gives the recorder time to catch the last words before
    // RangeEnded stops it.
    rangeEndTimer_.setSingleShot(true);
    rangeEndTimer_.setInterval(kRangeEndWaitMs);
    connect(&rangeEndTimer_, &QTimer::timeout, this, [this] { RangeEnded(); });
}

VideoDub::~VideoDub()
{
    // A narration never outlives the dialog.
    if (recording_)
        if (Modules().tavRecord_Audio_SetState.Bound())
            Modules().tavRecord_Audio_SetState(tav_record::kStop);
    if (pane_)
        pane_->CancelLoad();
}

void VideoDub::CreateControls()
{
    // The ids double as indexes into kCaptions and buttons_, which is why slot 0 is empty in both.
    // A new button needs its id and its caption at the same position.
    for (int id = kOpen; id <= kSave; ++id) {
        auto* b = new QPushButton(QString::fromUtf8(kCaptions[id]), this);
        b->setObjectName(QStringLiteral("button%1").arg(id));
        b->setAutoDefault(false);
        b->setEnabled(id == kOpen);
        buttons_[id] = b;
    }
    // The stop button stays hidden; the record button changes its caption and does the stopping in
    // its place.
    buttons_[kStop]->hide();
    buttons_[kStop]->setEnabled(false);
    connect(buttons_[kOpen], &QPushButton::clicked, this, [this] { OnOpen(); });
    connect(buttons_[kPlay], &QPushButton::clicked, this, [this] { OnPlay(); });
    connect(buttons_[kPrev], &QPushButton::clicked, this, [this] { pane_->StepBack(); });
    connect(buttons_[kNext], &QPushButton::clicked, this, [this] { pane_->StepForward(); });
    connect(buttons_[kMark], &QPushButton::clicked, this, [this] { OnMark(); });
    connect(buttons_[kMarkAll], &QPushButton::clicked, this, [this] { OnMarkAll(); });
    connect(buttons_[kAudition], &QPushButton::clicked, this, [this] { OnAudition(); });
    connect(buttons_[kRecord], &QPushButton::clicked, this, [this] { OnRecord(); });
    connect(buttons_[kStop], &QPushButton::clicked, this, [this] { OnStopRecord(); });
    connect(buttons_[kMusic], &QPushButton::clicked, this, [this] { OnBgMusic(); });
    connect(buttons_[kSave], &QPushButton::clicked, this, [this] { OnSave(); });

    pane_ = new Edit_Player(this);
    pane_->setObjectName(QStringLiteral("pane"));
    pane_->SetParentHwnd(Hwnd());
    pane_->SetBox([this](const QString& text) { edit_prompt::Box(this, text, kTip); });
    pane_->strip->marks.markMode = 1;
    pane_->show();
    Edit_Dlg::CreateControls();
}

void VideoDub::Layout()
{
    const int w = width();
    const int h = height();
    if (pane_) {
        pane_->setGeometry(10, 30, std::max(0, w - 20), std::max(0, h - 80));
        pane_->Layout();
    }
    // The row is spaced by id, 80 pixels apart: kRecord has id 8 and lands at 10 + 80 * 7 = 570,
    // ending at 638, just before the music button at 650. The test on buttons_[id] lets a layout
    // run before the buttons exist.
    for (int id = kOpen; id <= kRecord && buttons_[id]; ++id)
        buttons_[id]->setGeometry(10 + 80 * (id - 1), h - 35, 68, 28);
    if (buttons_[kMusic]) {
        buttons_[kMusic]->setGeometry(650, h - 35, 68, 28);
        buttons_[kSave]->setGeometry(730, h - 35, 68, 28);
    }
    Edit_Dlg::Layout();
}

void VideoDub::Centre()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect r = s ? s->geometry() : QRect(0, 0, 1000, 530);
    setGeometry(r.x() + (r.width() - 1000) / 2, r.y() + (r.height() - 530) / 2, 1000, 530);
    Layout();
}

void VideoDub::EnableButtons(std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        buttons_[id]->setEnabled(on);
}

// Takes the first two marks as the range. With fewer than two it returns false and leaves both
// outputs untouched, so callers must not use them then.
bool VideoDub::Range(int* start, int* end) const
{
    std::vector<int> m;
    pane_->GetMarks(&m);
    if (m.size() < 2)
        return false;
    *start = m[0];
    *end = m[1];
    return true;
}

void VideoDub::UpdateRangeButtons()
{
    // Exactly one mark means a head is waiting for its tail; with none or two the next mark is a
    // head again.
    const std::size_t marks = pane_->strip->marks.marks.size();
    buttons_[kMark]->setText(marks == 1 ? kTail : kHead);
    int s = 0, e = 0;
    // Recording and a running job both rule out a new job, even while a whole range is marked.
    EnableButtons({kRecord, kMusic, kAudition}, !recording_ && !IsBusy() && Range(&s, &e));
}

void VideoDub::OnOpen()
{
    OpenFile(ChooseMp4File());
}

// True means the caller may go on, not that something was saved: answering no or cancelling the
// file choice also returns true, and the result is then given up. Only a copy that failed returns
// false, so the caller stops and the result survives.
bool VideoDub::OfferSave()
{
    if (!unsaved_)
        return true;
    if (edit_prompt::Box(this, QStringLiteral("配音视频未保存，是否立刻保存？"), kTip,
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return true;
    const QString to = edit_prompt::ChooseFile(true, QStringLiteral("存储视频"), QStringLiteral("*.mp4"));
    if (to.isEmpty())
        return true;
    if (!SaveCopy(current_, to)) {
        edit_prompt::Box(this, QStringLiteral("配音视频保存失败:\n%1\n请换一个位置再试。").arg(to), kTip);
        return false;
    }
    unsaved_ = false;
    return true;
}

void VideoDub::OpenFile(QString path)
{
    // OfferSave comes last because it asks the user a question, which makes sense only when the
    // open is not already ruled out by an empty path, a recording or a running job.
    if (path.isEmpty() || recording_ || IsBusy() || !OfferSave())
        return;
    if (!CheckHasSound(path) || CheckInputVideo(path, QString()) != 0)
        return;
    unsaved_ = false;
    pane_->Load(path);
    // Equal paths mean there is no dub yet. Finished and Close rely on this comparison to avoid
    // deleting the opened recording.
    current_ = source_ = path;
    // The buttons come back in OnPlayerState: most of the row when the file has loaded, only the
    // open button when loading failed.
    EnableButtons({kOpen, kPlay, kPrev, kNext, kMark, kMarkAll, kAudition, kRecord, kMusic, kSave}, false);
}

void VideoDub::OnPlay()
{
    pane_->setEnabled(true);
    if (buttons_[kPlay]->text() == QStringLiteral("播放")) {
        pane_->Resume();
        buttons_[kPlay]->setText(QStringLiteral("暂停"));
    } else {
        pane_->Pause();
        buttons_[kPlay]->setText(QStringLiteral("播放"));
    }
}

void VideoDub::OnMark()
{
    // A head (no mark or a whole range so far) starts a new range.
    if (pane_->strip->marks.marks.size() != 1)
        pane_->strip->RemoveMark(true);
    pane_->strip->AddMark(-1);
    UpdateRangeButtons();
}

void VideoDub::OnMarkAll()
{
    // The previous range goes before the two new marks, since Range reads just the first two it
    // finds.
    pane_->strip->RemoveMark(true);
    pane_->strip->AddMark(0);
    pane_->strip->AddMark(INT_MAX);
    UpdateRangeButtons();
}

void VideoDub::OnAudition()
{
    pane_->Play(1);
}

void VideoDub::OnRecord()
{
    const QString caption = buttons_[kRecord]->text();
    // The caption serves as the button's state. Stopping by hand ends the take without starting a
    // job, because only RangeEnded hands a narration to the engine.
    if (caption == kStopDub) {
        OnStopRecord();
        buttons_[kRecord]->setText(kStartDub);
        return;
    }
    int s = 0, e = 0;
    if (caption != kStartDub || !Range(&s, &e))
        return;
    ModuleFacade& rec = Modules();
    // The three recorder functions are checked together before the first call, so a take is never
    // begun that could not be named or stopped.
    if (!rec.tavRecord_SetAudioType.Bound() || !rec.tavRecord_SetName.Bound() ||
        !rec.tavRecord_Audio_SetState.Bound()) {
        edit_prompt::Box(this, QStringLiteral("录音模块不可用，无法配音"), kTip);
        return;
    }
    narration_ = TempName(".wav");
    rec.tavRecord_SetAudioType(tav_record::kMicrophone);
    rec.tavRecord_SetName(narration_.toUtf8().constData());
    rec.tavRecord_Audio_SetState(tav_record::kStart); // the narration's time starts in it
    // Read as soon as the start call returns, so that RangeEnded can measure how much was recorded
    // before the range's first picture appeared. Work placed between the two lines would make that
    // lead look shorter than it was.
    narrationZero_ = std::chrono::steady_clock::now();
    buttons_[kRecord]->setText(kStopDub);
    recording_ = true;
    buttons_[kStop]->setEnabled(true);
    // The record button is left out because it now carries the stop caption and is the way to end
    // the take.
    EnableButtons({kOpen, kPlay, kPrev, kNext, kMark, kMarkAll, kAudition, kMusic, kSave}, false);
    dropAllowed = false;
    pane_->Play(2);
}

void VideoDub::OnStopRecord()
{
    // A stop by hand may fall within the wait after the range end; stopping the timer keeps the
    // abandoned take from being dubbed when the wait runs out.
    rangeEndTimer_.stop();
    buttons_[kRecord]->setText(kStartDub);
    if (recording_)
        if (Modules().tavRecord_Audio_SetState.Bound())
            Modules().tavRecord_Audio_SetState(tav_record::kStop); // the narration is written when this returns
    pane_->setEnabled(true);
    pane_->Pause();
    // Cleared before UpdateRangeButtons runs, which would otherwise keep the record, music and
    // audition buttons off.
    recording_ = false;
    buttons_[kStop]->setEnabled(false);
    EnableButtons({kOpen, kPlay, kPrev, kNext, kMark, kMarkAll}, true);
    UpdateRangeButtons();
    dropAllowed = true;
    buttons_[kSave]->setEnabled(unsaved_);
}

// Runs when the wait after the range is over. It ends the take, discards it if nothing was
// recorded, cuts off the lead before the first picture and starts the dub job on the current
// video.
void VideoDub::RangeEnded()
{
    if (!recording_)
        return;
    // The recorder must have stopped first: its file is complete only after that call, and the
    // size test, the trimming and the engine all read it.
    OnStopRecord();
    int start = 0, end = 0;
    if (!HasSound(narration_)) {
        QFile::remove(narration_);
        edit_prompt::Box(this, QStringLiteral("没有录到声音，请检查麦克风和声音设备后重试"), kTip);
        return;
    }
    if (!Range(&start, &end))
        return;
    // The teacher speaks from the range's first picture, which the pane shows
    // only once its seek has ended: what was recorded before that moment goes.
    if (pane_->rangeShownAt > narrationZero_ && narrationZero_ != std::chrono::steady_clock::time_point{})
        TrimFront(narration_, std::chrono::duration<double, std::milli>(pane_->rangeShownAt - narrationZero_).count());
    NewResultNames();
    auto& dub = Modules().tavEdit_VideoDub;
    Start();
    if (dub.Bound())
        dub(current_.toStdString(), narration_.toStdString(), start, end, resultVideo_.toStdString(),
            resultWav_.toStdString());
    else
        ShowError(QStringLiteral("视频编辑模块不可用"));
}

// Rewrites the file in place without its first part. Both buffers from the load are released on
// each way out.
bool VideoDub::TrimFront(const QString& wav, double ms)
{
    UINT size = 0;
    WAVEFORMATEX* fmt = nullptr;
    BYTE* data = nullptr;
    if (LoadWavFile(wav, &size, &fmt, &data) != 0 || !fmt || fmt->nBlockAlign == 0) {
        GlobalFree(fmt);
        GlobalFree(data);
        return false;
    }
    const UINT align = fmt->nBlockAlign;
    // Example for 16-bit stereo at 44100 Hz with 4 bytes per frame: 250 ms give 11025 frames, so
    // 44100 bytes are dropped. A negative time counts as 0.
    const double frames = std::max(0.0, ms) / 1000.0 * fmt->nSamplesPerSec;
    // Cutting by whole frames keeps the channels and sample bytes in step. The limit is the data
    // size rounded down to whole frames: 10 bytes with 4 per frame allow at most 8, so data + drop
    // stays inside the buffer however large ms is.
    const UINT drop = std::min<UINT>(static_cast<UINT>(frames) * align, size / align * align);
    const UINT left = size - drop;
    // With nothing to drop the file is left alone and counted as a success.
    const bool ok = drop == 0 || SaveWavFile(wav, left, left / align, fmt, data + drop) == 0;
    GlobalFree(fmt);
    GlobalFree(data);
    return ok;
}

void VideoDub::NewResultNames()
{
    resultVideo_ = TempName(".mp4");
    resultWav_ = TempName(".wav");
}

void VideoDub::OnBgMusic()
{
    pane_->setEnabled(true);
    // Playback stops before the range is read and the modal music dialog opens.
    pane_->Pause();
    int start = 0, end = 0;
    if (!Range(&start, &end))
        return;
    VideoBgMusic music(this);
    if (music.exec() != VideoBgMusic::kConfirmed)
        return;
    // Named only after the user has confirmed, so cancelling leaves the names of the last result
    // as they were.
    NewResultNames();
    auto& job = Modules().tavEdit_VideoBgMusic;
    Start();
    if (job.Bound())
        job(current_.toStdString(), music.musicPath.toStdString(), start, end, music.loop != 0, music.VoicePercent(),
            resultVideo_.toStdString(), resultWav_.toStdString());
    else
        ShowError(QStringLiteral("视频编辑模块不可用"));
}

void VideoDub::Start()
{
    EnableButtons({kOpen, kPlay, kPrev, kNext, kMark, kMarkAll, kAudition, kRecord, kMusic, kSave}, false);
    Edit_Dlg::Start();
}

// Clears up after a dub or a music job. A failure removes the partial results and leaves current_
// and unsaved_ alone, so an earlier result can still be saved; a success makes the new files
// current.
void VideoDub::Finished()
{
    // Only a dub job has a narration to delete; after a music job the name is normally empty.
    if (!narration_.isEmpty()) {
        QFile::remove(narration_);
        narration_.clear();
    }
    Edit_Dlg::Finished();
    EnableButtons({kOpen, kPlay, kPrev, kNext, kMark, kMarkAll}, true);
    if (HasError()) {
        // The video stays as it was; nothing to reload or save.
        QFile::remove(resultVideo_);
        QFile::remove(resultWav_);
        UpdateRangeButtons();
        buttons_[kSave]->setEnabled(unsaved_);
        return;
    }
    // Kept because the next line overwrites it. After the first job previous is the source and
    // stays on disk; after the second it is the first temp result and is removed, once the pane
    // has been pointed at the new files.
    const QString previous = current_;
    current_ = resultVideo_;
    pane_->Reload(resultVideo_, resultWav_);
    if (previous != source_)
        QFile::remove(previous); // an earlier result in Temp
    unsaved_ = true;
    buttons_[kSave]->setEnabled(true);
    UpdateRangeButtons();
    buttons_[kPlay]->setText(QStringLiteral("播放"));
    edit_prompt::Box(
        this, QStringLiteral("配音已完成，可以试听本次配音效果\n点击屏幕下方“保存视频”按钮，将生成配音视频"), kTip);
}

bool VideoDub::SaveCopy(const QString& from, const QString& to)
{
    if (from.isEmpty() || to.isEmpty())
        return false;
    const QFileInfo target(to);
    // The copy is built in the target's own folder because rename works only within one file
    // system. For lesson.mp4 the name is .lesson.mp4.GUID.part, which the leading dot hides on
    // Unix.
    const QString part = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                         NewGuidString() + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    // Comparing sizes catches a copy that came out short before it can replace the target.
    if (QFileInfo(part).size() != QFileInfo(from).size()) {
        QFile::remove(part);
        return false;
    }
    // rename(2) replaces an existing file in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

void VideoDub::OnSave()
{
    // The name derives from the source, since current_ may be a temp file with a GUID for a name.
    const QString out = FreeOutputName(source_, QStringLiteral("_配音"));
    if (out.isEmpty() || current_.isEmpty())
        return;
    // The copy runs on the interface thread and blocks it; the cursor is restored before a box
    // appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = SaveCopy(current_, out);
    QGuiApplication::restoreOverrideCursor();
    if (!ok) {
        edit_prompt::Box(this, QStringLiteral("配音视频保存失败:\n%1\n请检查保存位置后再试。").arg(out), kTip);
        return;
    }
    // Cleared before Close, which would otherwise ask about saving the result just written.
    unsaved_ = false;
    edit_prompt::Box(this, DoneText(QStringLiteral("配音文件保存成功"), {out}), kTip);
    Close();
}

void VideoDub::Close()
{
    if (pane_ && pane_->loading) {
        edit_prompt::Box(this, QStringLiteral("正在解析文件"), kTip);
        return;
    }
    if (IsBusy()) {
        edit_prompt::Box(this, QStringLiteral("编辑正在处理中"), kTip);
        return;
    }
    if (recording_) {
        OnStopRecord();
        QFile::remove(narration_);
    }
    // Asked before the temp result is deleted below, because saving copies from current_.
    if (!OfferSave())
        return;
    if (current_ != source_)
        QFile::remove(current_); // a result in Temp, saved or not wanted
    Edit_Dlg::Close();
}

void VideoDub::OnPlayerState(plat::WPARAM state)
{
    switch (state) {
    case kStatePaused:
        buttons_[kPlay]->setText(QStringLiteral("播放"));
        break;
    case kStatePlaying:
        buttons_[kPlay]->setText(QStringLiteral("暂停"));
        break;
    // A repeated range-end message must not restart a wait already running, and one from an
    // audition, with no recording, is ignored.
    case kStateRangeEnd:
        // The narration runs on for a moment after the range.
        if (recording_ && !rangeEndTimer_.isActive())
            rangeEndTimer_.start();
        break;
    case kStateLoaded:
        unsaved_ = false;
        pane_->strip->RemoveMark(true);
        EnableButtons({kOpen, kPlay, kPrev, kNext, kMark, kMarkAll}, true);
        UpdateRangeButtons();
        if (MaxButton() && MaxButton()->state == 0)
            ToggleMaximise();
        buttons_[kPlay]->setText(QStringLiteral("播放"));
        pane_->update();
        break;
    // OpenFile stored both paths before the load was known to succeed, so they are taken back
    // here.
    case kStateLoadFailed:
        current_.clear();
        source_.clear();
        buttons_[kOpen]->setEnabled(true);
        break;
    default:
        break;
    }
}

plat::LRESULT VideoDub::WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp)
{
    if (msg == WM_EDITPLAYER_STATE) {
        OnPlayerState(wp);
        return 0;
    }
    return Edit_Dlg::WindowProc(msg, wp, lp);
}
