/*
 * Runs the preview pane: a player, a waveform strip and a loading label. Load works on its own
 * thread and passes the result to LoadDone through Qt's event queue, while Reload works in the
 * calling thread. Playing a range, stepping and clicking the strip become seek requests to the
 * player. Positions come back as messages to OnPlayPosition, which moves the strip's cursor and
 * decides when to skip a region or end a range. playMode selects that decision (0 skips, 1 and 2
 * play a range, -1 does neither), and armed holds it back until a seek's end has been reported.
 */
#include "Edit_Player.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <climits>

#include "Edit_Player_Wav.h"
#include "PreviewMath.h"
#include "PreviewMessages.h"
#include "VideoPlayer.h"
#include "WavePeaks.h"

namespace {
constexpr plat::UINT_PTR kLoadTimer = 1;
const char* const kLoadingText = "正在解析，请等待";
const char* const kCannotOpen = "无法打开视频文件";
const char* const kNoPicture = "视频文件中没有图像";
const char* const kCannotReadWave = "无法读取声音文件";
} // namespace

Edit_Player::Edit_Player(QWidget* parent) : QWidget(parent)
{
    label_ = new QLabel(this);
    label_->setGeometry(6, 10, 118, 20);
    label_->hide();
    player = new VideoPlayer(this);
    player->SetReportTarget(Hwnd());
    player->show();
    strip = new Edit_Player_Wav(this);
    strip->SetOwner(Hwnd());
    strip->show();
    Layout();
}

Edit_Player::~Edit_Player()
{
    // The load thread uses this object and the player, and destroying a thread that is still
    // joinable would end the program, so the load goes first.
    CancelLoad();
    plat::KillTimer(Hwnd(), kLoadTimer);
    DetachHandle();
    player->CloseFile();
}

void Edit_Player::SetBox(BoxFn box)
{
    // Copied here and moved only afterwards, so that the pane and the strip's marks both hold the
    // callback.
    box_ = box;
    strip->marks.box = std::move(box);
}

void Edit_Player::ShowBox(const QString& text)
{
    if (box_)
        box_(text);
}

void Edit_Player::State(int state, LPARAM lp)
{
    if (parentHwnd_)
        plat::SendMessage(parentHwnd_, WM_EDITPLAYER_STATE, static_cast<WPARAM>(state), lp);
}

void Edit_Player::CancelLoad()
{
    if (!loadThread_.joinable())
        return;
    // A load that sees the flag skips its remaining steps and posts no result, so LoadDone does
    // not run for it.
    stopLoad_.store(true);
    // The load may be opening or preparing the player: stop it until the
    // load has ended.
    plat::WaitServing(
        [this] {
            player->Stop();
            return loadEnded_.load();
        },
        -1);
    loadThread_.join();
}

void Edit_Player::Load(const QString& p)
{
    // Assigning to a thread that is still joinable would end the program, so an earlier load is
    // joined first.
    CancelLoad();
    path = p;
    loading = true;
    dots = 0;
    label_->setText(QString::fromUtf8(kLoadingText));
    label_->show();
    plat::SetTimer(Hwnd(), kLoadTimer, 100);
    strip->setEnabled(false);
    stopLoad_.store(false);
    loadEnded_.store(false);
    loadThread_ = std::thread([this, p] {
        std::vector<int> peaks;
        QString error;
        // The peaks come first, then opening the file, then starting the player; each step runs
        // only if the one before succeeded and no stop was asked for.
        bool ok = preview::VideoPeaks(p, &peaks, &error, &stopLoad_);
        if (!ok && error.isEmpty() && stopLoad_.load())
            error = QStringLiteral("stopped");
        if (ok && !stopLoad_.load()) {
            ok = player->OpenFile(p);
            if (!ok)
                error = QString::fromUtf8(kCannotOpen);
        } else if (!stopLoad_.load()) {
            error = QString::fromUtf8(kCannotOpen);
        }
        if (ok && !stopLoad_.load()) {
            ok = player->StartAndWait() == 0;
            if (!ok)
                error = QString::fromUtf8(kNoPicture);
        }
        if (stopLoad_.load())
            ok = false;
        const bool stopped = stopLoad_.load();
        // Ends the wait in CancelLoad; the join there covers what this thread still does
        // afterwards.
        loadEnded_.store(true);
        // Widgets may only be touched in their own thread, so the result travels as a queued call
        // that owns the peaks.
        if (!stopped)
            QMetaObject::invokeMethod(
                this, [this, ok, peaks = std::move(peaks), error]() mutable { LoadDone(ok, std::move(peaks), error); },
                Qt::QueuedConnection);
    });
}

void Edit_Player::LoadDone(bool ok, std::vector<int> peaks, const QString& error)
{
    // Posting this call was the thread's last work, so the join is short.
    if (loadThread_.joinable())
        loadThread_.join();
    label_->hide();
    plat::KillTimer(Hwnd(), kLoadTimer);
    loading = false;
    if (!ok) {
        player->CloseFile();
        strip->Clear();
        strip->setEnabled(true);
        Layout();
        update();
        ShowBox(error);
        State(kStateLoadFailed);
        return;
    }
    strip->SetPeaks(std::move(peaks));
    playMode = -1;
    armed = false;
    // With the file open the video's size is known, and the player gets its fitted rectangle in
    // place of the one used while loading.
    Layout();
    State(kStateLoaded);
    strip->setEnabled(true);
}

bool Edit_Player::Reload(const QString& video, const QString& wav)
{
    CancelLoad();
    path = video;
    bool ok = player->OpenFile(video);
    QString error;
    // Read even when the video failed to open, so the strip shows the new sound or becomes empty,
    // but never keeps the old one.
    if (!strip->LoadWave(wav, &error)) {
        ShowBox(QString::fromUtf8(kCannotReadWave));
        ok = false;
    }
    // Removed on success and on failure alike; the caller cannot try the same WAV again.
    QFile::remove(wav);
    if (ok && player->StartAndWait() != 0) {
        ShowBox(QString::fromUtf8(kNoPicture));
        ok = false;
    } else if (!player->opened) {
        ShowBox(QString::fromUtf8(kCannotOpen));
    }
    if (!ok)
        player->CloseFile();
    playMode = -1;
    armed = false;
    Layout();
    update();
    return ok;
}

void Edit_Player::GetMarks(std::vector<int>* out) const
{
    strip->GetMarks(out);
}

void Edit_Player::Play(int mode)
{
    if (mode == 1 || mode == 2) {
        std::vector<int> m;
        GetMarks(&m);
        // A range needs both ends: with fewer than two marks nothing starts and no state is sent.
        if (m.size() < 2)
            return;
        // Disarmed before the seek, so that positions from the old place cannot end the new range.
        armed = false;
        rangeShownAt = {};
        rangeStart_ = m[0];
        player->RequestSeek(1, m[0]); // refused while a seek is on: asked again at its end
    }
    player->SetPause(false);
    playMode = mode;
    setEnabled(true);
    // Only the dub's range plays silently.
    player->soundOn.store(mode != 2);
    State(kStatePlaying);
}

void Edit_Player::Resume()
{
    playMode = -1;
    // A silent range may have left the sound off.
    player->soundOn.store(true);
    player->SetPause(false);
    State(kStatePlaying);
}

void Edit_Player::Pause()
{
    playMode = -1;
    player->SetPause(true);
    State(kStatePaused);
}

void Edit_Player::StepBack()
{
    // The step is dropped while another seek is pending or when there is no target, but the pane
    // pauses and reports it all the same.
    const int t = preview::StepBackTarget(player->position.load(), player->FrameMs());
    if (!player->SeekPending() && t != preview::kNoTarget)
        player->RequestSeek(3, t);
    player->SetPause(true);
    State(kStatePaused);
}

void Edit_Player::StepForward()
{
    const int t = preview::StepForwardTarget(player->position.load(), player->FrameMs(), player->DurationMs());
    if (!player->SeekPending() && t != preview::kNoTarget)
        player->RequestSeek(2, t);
    player->SetPause(true);
    State(kStatePaused);
}

// Answers a click on the strip. The result 1 means the seek was requested and lets the strip move
// its cursor; 0 means another seek is pending, nothing is open or wp is not 0. An accepted click
// also leaves range or skip play and pauses.
LRESULT Edit_Player::OnWaveSeek(WPARAM wp, LPARAM lp)
{
    if (wp != 0 || player->SeekPending() || !player->opened)
        return 0;
    player->RequestSeek(1, static_cast<int>(lp));
    playMode = -1;
    armed = false;
    player->SetPause(true);
    State(kStatePaused);
    return 1;
}

// Handles two kinds of report: wp 1 is the end of a seek, with the time it went to in lp, and any
// other wp is an ordinary position.
LRESULT Edit_Player::OnPlayPosition(WPARAM wp, LPARAM lp)
{
    if (wp == 1) {
        // A range plays once its own seek has ended; the end of an earlier
        // seek (a click on the strip just before) still reports the time
        // it went to, which must not end the range at once.
        if ((playMode == 1 || playMode == 2) && static_cast<int>(lp) != rangeStart_) {
            // For a range from 3000, the end of an earlier seek to 8000 arrives here, and the seek
            // to 3000 is requested again.
            player->RequestSeek(1, rangeStart_);
            return 0;
        }
        armed = true;
        if (playMode == 1 || playMode == 2)
            rangeShownAt = std::chrono::steady_clock::now();
        return 0;
    }
    const int p = static_cast<int>(lp);
    std::vector<int> m;
    GetMarks(&m);
    if (playMode == 0 && armed) {
        const int to = preview::SkipTarget(m, p);
        if (to != preview::kNoTarget) {
            // Positions from inside the removed region may still arrive; disarming keeps them from
            // asking for the jump again until a seek has ended.
            armed = false;
            if (!player->SeekPending())
                player->RequestSeek(1, to);
            player->SetPause(false);
            State(kStatePaused);
        }
    } else if ((playMode == 1 || playMode == 2) && armed) {
        // With an end mark at 5000 and sound frames of 23 ms, position 4977 plays on and 4978 ends
        // the range.
        if (preview::RangeEnded(m, p, player->SoundFrameMs())) {
            player->SetPause(true);
            State(kStatePaused);
            State(kStateRangeEnd);
            player->soundOn.store(true);
        }
    }
    strip->SetPlayPosition(p);
    State(kStatePosition, p);
    return 0;
}

void Edit_Player::OnTimer()
{
    // A tick that finds the label hidden stops the timer instead of writing text.
    if (!label_->isVisible()) {
        plat::KillTimer(Hwnd(), kLoadTimer);
        return;
    }
    label_->setText(QString::fromUtf8(kLoadingText) + QString(dots, QLatin1Char('.')));
    // The dots grow from 0 to 6, then start again.
    dots = dots >= 6 ? 0 : dots + 1;
}

LRESULT Edit_Player::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_WAVE_SEEK:
        return OnWaveSeek(wp, lp);
    case WM_PLAY_POSITION:
        return OnPlayPosition(wp, lp);
    case plat::WM_TIMER:
        if (wp == kLoadTimer)
            OnTimer();
        return 0;
    default:
        return 0;
    }
}

void Edit_Player::Layout()
{
    const int w = width();
    const int h = height();
    // Keeps 5 pixels at the sides and 115 in height for the strip: a pane of 600 by 500 leaves 590
    // by 385 for the video and puts the strip at y 415.
    const QRect area(5, 5, std::max(0, w - 10), std::max(0, h - 115));
    if (player->opened)
        player->setGeometry(preview::AspectFit(area, player->VideoWidth(), player->VideoHeight()));
    else
        player->setGeometry(120, area.top(), std::max(0, area.width() - 120), area.height());
    strip->setGeometry(5, h - 85, std::max(0, w - 10), 80);
}

void Edit_Player::resizeEvent(QResizeEvent*)
{
    Layout();
}

void Edit_Player::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(240, 240, 240));
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // Runs two pixels outside the video area set in Layout, so the pen does not cover the picture.
    p.drawRect(QRectF(QPointF(3, 3), QPointF(width() - 3, height() - 108)));
}
