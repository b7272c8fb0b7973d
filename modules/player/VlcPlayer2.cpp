/*
 * Shows a video in a frameless window: libVLC draws into a black native child, while the seek bar
 * is painted here and the buttons, slider and time text are placed around it. Buttons, slider and
 * mouse drive core_ directly. In the other direction a libVLC thread posts kTimeChanged, and
 * OnTimeChanged then copies the newest times into the text and the bar on the window's own thread.
 * A mouse press fixes hit_ for the whole drag, so moves and the release act on the same target.
 * While closed_ is set, Stop returns at once and time messages are dropped.
 */
#include "VlcPlayer2.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>

#include "ImgButton.h"
#include "PlayerEvents.h"
#include "PlayerLog.h"
#include "VlcCore.h"
#include "x11/NativeWindow.h"

namespace {

constexpr int kPlayId = 1, kStopId = 2, kSoundId = 3;
const QSize kMinimumSize(320, 200);

// Only on Qt's xcb platform is winId() an X11 window that libVLC can draw into; elsewhere the core
// is told to drop the pictures.
bool NativeWindows()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void CentreOnScreen(QWidget* w)
{
    // On a 1920x1080 screen at the origin the centre is (959, 539), so a 640x480 window goes to
    // (639, 299). Without a screen the window stays where it is.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->geometry().center() - QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

VlcPlayer2::VlcPlayer2(const PlayerEvents& events)
    : B_Dlg(nullptr, QStringLiteral("视频播放")), events_(events), core_(std::make_unique<VlcCore>(NativeWindows()))
{
    setMouseTracking(true);
    MoveWindow(80, 80, 640, 480, false);
    CentreOnScreen(this);
    ShowCloseButton(player::Skin("Close.bmp"));
    CreateControls();
    // Needs the children made by CreateControls, whose pointers it uses unchecked.
    Layout();
    // The time events come on libVLC's threads: a posted message hands
    // them to this window's thread.
    const HWND self = Hwnd();
    // The lambda holds the handle and not this, so libVLC's thread never touches the widget.
    core_->SetTimeNotifier([self] { plat::PostMessage(self, kTimeChanged, 0, 0); });
}

VlcPlayer2::~VlcPlayer2()
{
    // Takes back the entry that showEvent made for this handle.
    plat::x11::SetNativeWindow(Hwnd(), 0);
    DetachHandle();
    // Destroyed here, before the QWidget base deletes the children, so libVLC has stopped drawing
    // while the X11 window of video_ still exists.
    core_.reset();
}

void VlcPlayer2::CreateControls()
{
    playButton_ = new ImgButton(this, kPlayId);
    stopButton_ = new ImgButton(this, kStopId);
    soundButton_ = new ImgButton(this, kSoundId);
    video_ = new QWidget(this);
    // Gives the child an X11 window of its own; libVLC then draws over the child alone and not
    // over the buttons and the bar.
    video_->setAttribute(Qt::WA_NativeWindow);
    video_->setAutoFillBackground(true);
    QPalette pal = video_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    video_->setPalette(pal);
    // Without tracking, moves with no button held would not be delivered over this child, and the
    // window could not choose the cursor shape there.
    video_->setMouseTracking(true);
    time_ = new QLabel(this);
    time_->setMouseTracking(true);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, 100);
    // Set before valueChanged is connected, so MoveSlider does not run yet; 100 is also the start
    // value of player::Volume.
    slider_->setValue(100);
    slider_->setFocusPolicy(Qt::TabFocus);

    playButton_->SetImages(player::Skin("Play.bmp"), player::Skin("Pause.bmp"), {});
    stopButton_->SetImages(player::Skin("Stop.bmp"), {}, {});
    soundButton_->SetImages(player::Skin("Audio.bmp"), player::Skin("Audio2.bmp"), {});
    connect(playButton_, &QAbstractButton::clicked, this, [this] { TogglePlay(); });
    connect(stopButton_, &QAbstractButton::clicked, this, [this] { Stop(); });
    connect(soundButton_, &QAbstractButton::clicked, this, [this] { ToggleMute(); });
    connect(slider_, &QSlider::valueChanged, this, [this](int p) { MoveSlider(p); });

    if (NativeWindows())
        core_->SetWindow(static_cast<std::uint32_t>(video_->winId()));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    for (QWidget* w :
         {static_cast<QWidget*>(playButton_), static_cast<QWidget*>(stopButton_), static_cast<QWidget*>(soundButton_),
          static_cast<QWidget*>(time_), static_cast<QWidget*>(slider_)})
        w->setFont(f);
}

void VlcPlayer2::Layout()
{
    const int w = width(), h = height();
    video_->setGeometry(6, 24, w - 12, h - 77);
    // The two corners are inclusive, hence the -1. At 640x480 the bar runs from (6, 428) to (633,
    // 443): 628 wide like the video area, and 16 high.
    seek_.SetRect(QRect(QPoint(6, h - 52), QPoint(w - 6 - 1, h - 36 - 1)));
    time_->setGeometry(w - 120, h - 35, 114, 14);
    int x = 10;
    // The buttons take the size of their pictures, and one without a picture is hidden. With
    // pictures 20 wide they stand at x 10, 34 and 58, and the slider follows at 82.
    for (ImgButton* b : {playButton_, stopButton_, soundButton_}) {
        const QSize s = b->Image().size();
        b->setGeometry(x, h - 35, s.width(), s.height());
        b->setVisible(!s.isEmpty());
        x += s.width() + 4;
    }
    slider_->setGeometry(x, h - 29, 100, 18);
    update();
}

LRESULT VlcPlayer2::WindowProc(UINT msg, WPARAM, LPARAM)
{
    // WM_CLOSE hides the window only: playback goes on and closed_ stays as it was, whereas
    // CloseDlg stops and reports.
    if (msg == kTimeChanged)
        OnTimeChanged();
    else if (msg == plat::WM_CLOSE)
        hide();
    return 0;
}

void VlcPlayer2::Play(const QString& path)
{
    Stop();
    core_->Open(path.toStdString());
    core_->Play();
    SetPlayButton(1);
    // From here on OnTimeChanged accepts times and Stop does its work again.
    closed_ = false;
    show();
    // libVLC may not know the length this early; the range set here lasts until the first time
    // event brings the length with it.
    length_ = core_->Length();
    seek_.SetRange(0, length_);
    seek_.SetValue(0);
    UpdateSeek();
    // The slider's position carries over from one file to the next.
    core_->SetVolume(slider_->value());
    events_.Started(Hwnd());
}

void VlcPlayer2::Stop()
{
    // Nothing is playing before the first Play or after CloseDlg, so Play may call this
    // unconditionally.
    if (closed_)
        return;
    core_->Stop();
    length_ = 0;
    if (seek_.SetValue(0))
        UpdateSeek();
    time_->setText(player::StoppedTimeText(time_->text()));
    SetPlayButton(0);
    if (core_->IsPlaying())
        core_->Pause();
}

void VlcPlayer2::TogglePlay()
{
    // Asks libVLC and not the button's state, so the button follows the real playback.
    if (core_->IsPlaying()) {
        SetPlayButton(0);
        PauseIfPlaying();
    } else {
        SetPlayButton(1);
        if (!core_->IsPlaying())
            core_->Play();
    }
}

void VlcPlayer2::ToggleMute()
{
    const int v = volume_.ToggleMute();
    {
        // Without the blocker setValue would reach MoveSlider, and volume_ would take the muting
        // for a move by the user.
        const QSignalBlocker block(slider_);
        slider_->setValue(volume_.Slider());
    }
    core_->SetVolume(v);
    soundButton_->state = volume_.ButtonState();
    soundButton_->SetImage(soundButton_->Path(soundButton_->state));
}

void VlcPlayer2::MoveSlider(int p)
{
    // From the slider's own signal the value already equals p. A direct call moves the slider
    // here, blocked so that MoveSlider is not entered a second time.
    if (slider_->value() != p) {
        const QSignalBlocker block(slider_);
        slider_->setValue(p);
    }
    core_->SetVolume(volume_.SliderMoved(p));
    soundButton_->state = volume_.ButtonState();
    soundButton_->SetImage(soundButton_->Path(soundButton_->state));
}

void VlcPlayer2::CloseDlg()
{
    Stop();
    hide();
    events_.Closed(Hwnd());
    // Set last, because Stop returns at once when it is true. Time messages still queued are
    // ignored afterwards.
    closed_ = true;
}

void VlcPlayer2::OnTimeChanged()
{
    const VlcCore::Times t = core_->LatestTimes();
    // Values of a file played before, still on their way, are not shown.
    if (closed_ || t.media != core_->MediaSerial())
        return;
    length_ = t.length;
    time_->setText(player::TimeText(t.time, t.length));
    // The range goes first because SetValue limits to it: with the range still 0 to 0 from Play, a
    // time of 5000 would be cut to 0.
    seek_.SetRange(0, t.length);
    if (seek_.SetValue(t.time))
        UpdateSeek();
}

void VlcPlayer2::SetPlayButton(int state)
{
    // State 1 goes with playing and 0 with paused or stopped; the state also selects the picture.
    playButton_->state = state;
    playButton_->SetImage(playButton_->Path(state));
}

void VlcPlayer2::PauseIfPlaying()
{
    if (core_->IsPlaying())
        core_->Pause();
}

void VlcPlayer2::UpdateSeek()
{
    update(seek_.Rect());
}

QString VlcPlayer2::TimeTextShown() const
{
    return time_->text();
}

int VlcPlayer2::PlayButtonState() const
{
    return playButton_->state;
}

int VlcPlayer2::SoundButtonState() const
{
    return soundButton_->state;
}

int VlcPlayer2::SliderPosition() const
{
    return slider_->value();
}

void VlcPlayer2::paintEvent(QPaintEvent* e)
{
    B_Dlg::paintEvent(e);
    QPainter p(this);
    const QRect r = seek_.Rect();
    // The whole bar is painted green, then the part not yet played grey. For a bar at x 6, 628
    // wide and filled by 157, the grey starts at x 163 and is 471 wide.
    p.fillRect(r, QColor(20, 200, 20));
    p.fillRect(QRect(r.left() + seek_.FilledWidth(), r.top(), r.width() - seek_.FilledWidth(), r.height()),
               QColor(200, 200, 200));
}

void VlcPlayer2::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        B_Dlg::mousePressEvent(e);
        return;
    }
    const QPoint pt = e->position().toPoint();
    hit_ = player::HitCode(pt, size(), seek_.Rect());
    mouseDown_ = true;
    // OnTimeChanged does not look at dragging_, so it is the pause that keeps new times from
    // pulling the bar away from the cursor.
    if (hit_ == player::kHitSeek) {
        SetPlayButton(0);
        PauseIfPlaying();
        dragging_ = true;
        if (seek_.DragTo(pt.x()))
            UpdateSeek();
    }
    // Kept with the press point in screen coordinates: a drag of the left edge moves the window
    // under the cursor, so window coordinates would shift with it.
    rectAtPress_ = geometry();
    pressPoint_ = e->globalPosition().toPoint();
    B_Dlg::mousePressEvent(e);
}

void VlcPlayer2::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (!mouseDown_) {
        // Worked out only while no button is held, so a drag keeps its code when the cursor leaves
        // the edge or the bar.
        hit_ = player::HitCode(pt, size(), seek_.Rect());
        static const Qt::CursorShape shapes[] = {Qt::SizeHorCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeFDiagCursor, Qt::PointingHandCursor};
        // Index 4, the hand, takes in the seek bar, the body and the remaining codes.
        const int i = hit_ == player::kHitLeft || hit_ == player::kHitRight ? 0
                      : hit_ == player::kHitBottom                          ? 1
                      : hit_ == player::kHitBottomLeft                      ? 2
                      : hit_ == player::kHitBottomRight                     ? 3
                                                                            : 4;
        setCursor(shapes[i]);
    } else {
        const QPoint d = e->globalPosition().toPoint() - pressPoint_;
        switch (hit_) {
        case player::kHitLeft:
        case player::kHitRight:
        case player::kHitBottom:
        case player::kHitBottomLeft:
        case player::kHitBottomRight: {
            // Computed from the rectangle at the press and the whole distance since, so the steps
            // of a long drag do not add up errors.
            const QRect r = player::ResizedRect(hit_, rectAtPress_, d.x(), d.y(), kMinimumSize);
            MoveWindow(r.x(), r.y(), r.width(), r.height(), true);
            // After MoveWindow, since it reads the new width and height.
            Layout();
            break;
        }
        case player::kHitSeek:
            SetPlayButton(0);
            PauseIfPlaying();
            if (dragging_ && seek_.DragTo(pt.x()))
                UpdateSeek();
            break;
        default:
            break;
        }
    }
    B_Dlg::mouseMoveEvent(e);
}

void VlcPlayer2::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        if (mouseDown_ && hit_ == player::kHitSeek) {
            dragging_ = false;
            // The seek is sent once, at the release; the moves only shift the bar. Playback then
            // starts even if it was paused before the press.
            core_->SetTime(seek_.Value());
            SetPlayButton(1);
            if (!core_->IsPlaying())
                core_->Play();
        }
        mouseDown_ = false;
    }
    B_Dlg::mouseReleaseEvent(e);
}

void VlcPlayer2::changeEvent(QEvent* e)
{
    B_Dlg::changeEvent(e);
    // Qt sends this when the window gains and also when it loses activation, so Activated is
    // called in both cases.
    if (e->type() == QEvent::ActivationChange)
        events_.Activated(Hwnd());
}

void VlcPlayer2::showEvent(QShowEvent* e)
{
    B_Dlg::showEvent(e);
    // The recorder finds the window's picture through its X11 window.
    if (NativeWindows())
        plat::x11::SetNativeWindow(Hwnd(), static_cast<std::uint32_t>(winId()));
}
