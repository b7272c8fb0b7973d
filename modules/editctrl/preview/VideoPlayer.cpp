#include "VideoPlayer.h"

#include <QBackingStore>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <deque>
#include <thread>

#include <time.h>

#include "AudioFrame.h"
#include "PreviewMath.h"
#include "PreviewMessages.h"
#include "TextPicture.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {
constexpr int kAheadPictures = 8;   // decoded pictures waiting, so the sound can run ahead
constexpr int kAheadSoundMs = 3000; // the most sound decoded ahead
constexpr int kFirstPictureLimitS = 15;
// Longest sleep of the decoding thread: every request (pause, seek, stop,
// a picture to show again) wakes it at once.
constexpr int kPausedWaitMs = 200;
constexpr int kPacingWaitMs = 100;
// The picture decoder's processor time is measured over these pictures,
// after the first ones (which also pay for its buffers).
constexpr int kWarmPictures = 25;
constexpr int kMeasuredPictures = 50;

// The converter's output for the backing store's pixels; anything else gets
// 32-bit pixels, which the painter converts.
struct Pixels {
    AVPixelFormat av;
    QImage::Format qt;
};

Pixels PixelsFor(int storeFormat)
{
    switch (storeFormat) {
    case QImage::Format_ARGB32_Premultiplied: // opaque pixels: the same bytes
    case QImage::Format_ARGB32:
        return {AV_PIX_FMT_RGB32, static_cast<QImage::Format>(storeFormat)};
    case QImage::Format_RGB16:
        return {AV_PIX_FMT_RGB565, QImage::Format_RGB16};
    default:
        return {AV_PIX_FMT_RGB32, QImage::Format_RGB32};
    }
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
} // namespace

VideoPlayer::VideoPlayer(QWidget* parent) : QWidget(parent), audio_(seekMode, seekTarget)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    shown_ = av_frame_alloc();
    pictureThreads = 1; // measured again for each file
}

VideoPlayer::~VideoPlayer()
{
    Stop();
    sws_freeContext(toRgb_);
    av_frame_free(&shown_);
}

void VideoPlayer::SetReportTarget(plat::HWND target)
{
    target_.store(target);
    audio_.SetReportTarget(target);
}

bool VideoPlayer::OpenFile(const QString& path)
{
    Stop();
    CloseFile();
    pictureThreads = 1;
    if (Reader_Frame::Open(path.toStdString()) < 0 || !videoStream || !decoders[0].IsOpen()) {
        Reader_Frame::Close();
        return false;
    }
    size_.store(static_cast<std::uint64_t>(std::max(info.width, 0)) << 32 |
                static_cast<std::uint32_t>(std::max(info.height, 0)));
    opened.store(true);
    seekTarget.store(0);
    seekMode.store(0);
    position.store(0);
    durationMs_ = static_cast<int>(GetDuration(0));
    if (durationMs_ <= 0)
        durationMs_ = static_cast<int>(info.durationMs);
    f_ = preview::FrameDurationMs(GetDuration(0), info.frameCount, info.fps);
    a_ = audioStream ? preview::SoundFrameMs(audioStream->time_base.num, audioStream->time_base.den,
                                             info.frameSize > 0 ? info.frameSize : 1024)
                     : 0;
    painted_.store(0);
    return true;
}

void VideoPlayer::CloseFile()
{
    Stop();
    // Not open for the window's thread before the streams go.
    opened.store(false);
    size_.store(0);
    if (IsOpen())
        Reader_Frame::Close();
    std::lock_guard<std::mutex> lk(pictureMutex_);
    picture_ = QImage();
    av_frame_unref(shown_);
}

int VideoPlayer::SetPause(bool pause)
{
    paused.store(pause);
    audio_.SetPause(pause);
    Nudge();
    return 0;
}

int VideoPlayer::Stop()
{
    stopRequested.store(true);
    Nudge();
    return ProcessPre::Stop();
}

void VideoPlayer::Nudge()
{
    {
        std::lock_guard<std::mutex> lk(wakeMutex_);
        nudged_ = true;
    }
    wake_.notify_all();
}

void VideoPlayer::WaitWake(int ms)
{
    std::unique_lock<std::mutex> lk(wakeMutex_);
    wake_.wait_for(lk, std::chrono::milliseconds(ms), [this] { return nudged_; });
    nudged_ = false;
}

bool VideoPlayer::RequestSeek(int mode, int targetMs)
{
    if (seekMode.load() != 0)
        return false;
    seekTarget.store(targetMs);
    seekMode.store(mode);
    Nudge();
    return true;
}

void VideoPlayer::Report(WPARAM wp, LPARAM lp)
{
    if (plat::HWND t = target_.load())
        plat::PostMessage(t, WM_PLAY_POSITION, wp, lp);
}

int VideoPlayer::FrameTime(const AVFrame* f) const
{
    return static_cast<int>(TimestampMs(f->best_effort_timestamp, videoStream->time_base));
}

void VideoPlayer::Anchor(int ms)
{
    anchorMs_ = ms;
    anchorTime_ = std::chrono::steady_clock::now();
}

int VideoPlayer::ClockMs()
{
    const int heard = audio_.HeardMs();
    if (heard >= 0) {
        Anchor(heard);
        return heard;
    }
    const auto since = std::chrono::steady_clock::now() - anchorTime_;
    return anchorMs_ + static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

bool VideoPlayer::Publish(const AVFrame* frame, bool waitForPaint, bool fresh)
{
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return false;
    // The picture on screen stays referenced until the next one.
    if (shown_ != frame) {
        av_frame_unref(shown_);
        av_frame_ref(shown_, frame);
    }
    // Not on the screen: converted when the window shows again.
    if (!onScreen_.load()) {
        std::lock_guard<std::mutex> lk(pictureMutex_);
        if (fresh)
            ++serial_;
        return true;
    }
    // One conversion at the picture's own size takes the library's fast
    // path (scaling in the converter costs several times the painter's
    // nearest-pixel scaling); the window scales it as it paints.
    const auto fmt = static_cast<AVPixelFormat>(shown_->format);
    const int w = shown_->width;
    const int h = shown_->height;
    const Pixels px = PixelsFor(storeFormat_.load());
    // The conversion runs on whole blocks of 16 columns; the columns past
    // the picture's width are never painted.
    const int wide = (w + 15) & ~15;
    toRgb_ = sws_getCachedContext(toRgb_, w, h, fmt, w, h, px.av, SWS_POINT, nullptr, nullptr, nullptr);
    if (!toRgb_)
        return false;
    if (back_.width() != wide || back_.height() != h || back_.format() != px.qt)
        back_ = QImage(wide, h, px.qt);
    uint8_t* dst[4] = {back_.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(back_.bytesPerLine()), 0, 0, 0};
    sws_scale(toRgb_, shown_->data, shown_->linesize, 0, h, dst, dstStride);
    // Every picture is painted: wait (a little) until the last one was.
    if (waitForPaint && paintPending_.load()) {
        waitingPaint_.store(true);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (paintPending_.load() && !stopRequested.load()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            WaitWake(static_cast<int>(left.count()) + 1);
        }
        waitingPaint_.store(false);
    }
    {
        std::lock_guard<std::mutex> lk(pictureMutex_);
        std::swap(picture_, back_);
        pictureSize_ = QSize(w, h);
        if (fresh)
            ++serial_;
    }
    paintPending_.store(true);
    QMetaObject::invokeMethod(this, &VideoPlayer::PaintNow, Qt::QueuedConnection);
    return true;
}

void VideoPlayer::PaintNow()
{
    // Painted in this turn of the event loop, not in a later one.
    if (isVisible())
        repaint();
    else
        update();
}

void VideoPlayer::RunSeek(int mode, int m, int t)
{
    int run = mode;
    const int f = f_;
    for (int guard = 0; guard < 200 && !stopRequested.load(); ++guard) {
        SeekQueueAudio(t, run);
        if (!pendingVideo)
            break;
        const int u = FrameTime(pendingVideo);
        const int p = position.load();
        if (u == p) {
            // The step found the picture already shown.
            if (m == 2 && durationMs_ >= t + f - 1) {
                t += f - 1;
                continue;
            }
            if (m == 3) {
                const int c = t - 2 * f + 1;
                if (c >= -f) {
                    if (p - c > 3 * f + 1) {
                        t += f;
                        run = -1;
                    } else {
                        t = c;
                    }
                    continue;
                }
            }
            break;
        }
        if (m == 3 && u > p + 2 * f - 1 && run != -1) {
            // The key frame seek landed after the picture on screen.
            run = -1;
            continue;
        }
        break;
    }
}

int VideoPlayer::Run()
{
    const bool hasSound = audioStream && decoders[1].IsOpen();
    std::unique_ptr<AudioFrame> conv = hasSound ? MakeS16Converter() : nullptr;
    if (conv && decoders[1].ctx)
        audio_.Open(decoders[1].ctx->sample_rate, decoders[1].ctx->ch_layout.nb_channels);
    audio_.SetActive(false);
    audio_.SetPause(true);
    std::deque<AVFrame*> pictures;
    auto clearPictures = [&] {
        for (AVFrame* p : pictures)
            av_frame_free(&p);
        pictures.clear();
    };
    auto pushSound = [&](AVFrame* fr, int t) {
        if (!conv || !QueueAudio(*conv, fr, t))
            return;
        audio_.Push(std::move(audioChunks.back()), !soundOn.load());
        audioChunks.pop_back();
    };
    // A seek to a time while playing starts the sound at the target before
    // the pictures up to it are decoded.
    bool soundStarted = false;
    onSoundAtTarget = [&] {
        if (seekMode.load() != 1 || soundStarted)
            return;
        for (AudioChunk& c : audioChunks)
            audio_.Push(std::move(c), !soundOn.load());
        audioChunks.clear();
        soundStarted = true;
    };
    const bool prepared = GoPending();
    bool eof = false;
    bool resync = true;
    // The picture decoder starts on one thread; when a picture takes it
    // more than half its duration, it is opened again with more at the
    // picture on screen.
    int decodedPictures = 0;
    double decodeMs = 0;
    bool reopen = false;

    if (prepared) {
        // The first picture, then paused with the sound output active.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(kFirstPictureLimitS);
        AVFrame* fr = nullptr;
        bool found = false;
        while (!stopRequested.load() && std::chrono::steady_clock::now() < limit) {
            if (ReadFrame(&fr) != 1)
                break;
            const int t = frameMs;
            if (fr->width > 0) {
                position.store(FrameTime(fr));
                Publish(fr, false);
                found = true;
                break;
            }
            pushSound(fr, t);
        }
        if (!found) {
            onSoundAtTarget = nullptr;
            audio_.Close();
            return 0; // the prepare fails
        }
        SetPause(true);
        audio_.SetActive(true);
        Anchor(position.load());
        ReportReady();
    }

    while (!stopRequested.load()) {
        if (refresh_.exchange(false) && shown_->width > 0)
            Publish(shown_, false, false);
        if (reopen && seekMode.load() == 0) {
            reopen = false;
            clearPictures();
            audio_.Clear();
            // Opened again with the new count, the decoders go on from the
            // picture on screen.
            ResetDecoders();
            RunSeek(1, 1, position.load());
            for (AudioChunk& c : audioChunks)
                audio_.Push(std::move(c), !soundOn.load());
            audioChunks.clear();
            eof = false;
            resync = true;
            continue;
        }
        const int m = seekMode.load();
        if (m > 0) {
            // With pictures decoded ahead the reader no longer stands at the
            // picture on screen: a forward step then starts at a key frame.
            const bool ahead = !pictures.empty();
            clearPictures();
            // What was queued for the old position is not heard any more.
            audio_.Clear();
            soundStarted = false;
            RunSeek(m == 2 && ahead ? 1 : m, m, seekTarget.load());
            if (pendingVideo) {
                position.store(FrameTime(pendingVideo));
                if (m == 2 || m == 3)
                    Report(0, position.load());
                Publish(pendingVideo, false);
            }
            for (AudioChunk& c : audioChunks)
                audio_.Push(std::move(c), !soundOn.load());
            audioChunks.clear();
            eof = false;
            resync = true;
            // The seek's end names its target, so the pane can tell it from
            // the end of an earlier seek; a new seek may be asked from then on.
            const int target = seekTarget.load();
            seekMode.store(0);
            Report(1, target);
            continue;
        }
        if (paused.load()) {
            WaitWake(kPausedWaitMs);
            resync = true;
            continue;
        }
        // Read ahead so the sound runs before the pictures.
        for (int reads = 0; !eof && static_cast<int>(pictures.size()) < kAheadPictures && reads < 32; ++reads) {
            if (!pictures.empty() && audio_.QueuedMs() > kAheadSoundMs)
                break;
            AVFrame* fr = nullptr;
            const double before = ThreadCpuMs();
            if (ReadFrame(&fr) != 1) {
                eof = true;
                audio_.EndOfSound();
                break;
            }
            if (decodedPictures < kWarmPictures + kMeasuredPictures) {
                if (decodedPictures >= kWarmPictures)
                    decodeMs += ThreadCpuMs() - before;
                if (fr->width > 0 && ++decodedPictures == kWarmPictures + kMeasuredPictures) {
                    const int threads = preview::PictureThreads(decodeMs / kMeasuredPictures, f_);
                    if (threads > pictureThreads) {
                        pictureThreads = threads;
                        reopen = true;
                    }
                }
            }
            if (fr->width > 0)
                pictures.push_back(av_frame_clone(fr));
            else
                pushSound(fr, frameMs);
        }
        if (pictures.empty()) {
            if (eof)
                WaitWake(20);
            continue;
        }
        const int t = FrameTime(pictures.front());
        if (resync) {
            Anchor(t);
            resync = false;
        } else {
            // A late picture is still shown: every picture is painted.
            const int wait = t - ClockMs();
            if (wait > 1) {
                WaitWake(std::min(wait, kPacingWaitMs));
                continue;
            }
        }
        AVFrame* fr = pictures.front();
        pictures.pop_front();
        position.store(t);
        Publish(fr, true);
        av_frame_free(&fr);
        if (!audio_.IsOpen() && seekMode.load() == 0 && t >= seekTarget.load())
            Report(0, t);
    }
    onSoundAtTarget = nullptr;
    clearPictures();
    audio_.Close();
    return 0;
}

QImage VideoPlayer::CurrentPicture()
{
    std::lock_guard<std::mutex> lk(pictureMutex_);
    return picture_.copy();
}

void VideoPlayer::resizeEvent(QResizeEvent*)
{
    update();
}

void VideoPlayer::showEvent(QShowEvent*)
{
    onScreen_.store(true);
    refresh_.store(true);
    Nudge();
}

void VideoPlayer::hideEvent(QHideEvent*)
{
    onScreen_.store(false);
}

void VideoPlayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QSize pictureSize;
    {
        std::lock_guard<std::mutex> lk(pictureMutex_);
        if (picture_.isNull()) {
            p.fillRect(rect(), Qt::black);
        } else {
            // Nearest pixels: a preview, scaled once as it is painted.
            p.drawImage(rect(), picture_, QRect(QPoint(0, 0), pictureSize_));
            if (serial_ != paintedSerial_) {
                paintedSerial_ = serial_;
                ++painted_;
            }
        }
    }
    paintPending_.store(false);
    if (waitingPaint_.load())
        Nudge();
    // The next pictures are made in the backing store's own pixels.
    if (QBackingStore* store = backingStore()) {
        QPaintDevice* device = store->paintDevice();
        if (device && device->devType() == QInternal::Image) {
            const int format = static_cast<QImage*>(device)->format();
            if (storeFormat_.exchange(format) != format) {
                refresh_.store(true);
                Nudge();
            }
        }
    }
    if (subtitles && opened)
        DrawSubtitle(p, QSize(VideoWidth(), VideoHeight()));
}

void VideoPlayer::DrawSubtitle(QPainter& p, const QSize& picture)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return;
    const int pos = position.load();
    for (const SubtitleItem& item : *subtitles) {
        if (pos < item.startMs || pos > item.endMs)
            continue;
        // The very picture the engine burns in, scaled with the video.
        const QImage text = TextPicture(QString::fromStdString(item.text), item.font, item.colour);
        if (text.isNull())
            break;
        const QPoint at =
            preview::SubtitleOrigin(text.width(), text.height(), picture, item.offsetX, item.offsetY, size());
        const double sx = static_cast<double>(width()) / picture.width();
        const double sy = static_cast<double>(height()) / picture.height();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(at.x(), at.y(), text.width() * sx, text.height() * sy), text);
        break; // only the first item that covers the position
    }
}
