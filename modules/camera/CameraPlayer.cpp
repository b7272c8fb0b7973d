/*
 * Captures on a worker thread and paints on the GUI thread. Run stores a reference to each frame
 * in latest_ under frameLock_, and at intervals converts one to the view's size and hands it over
 * under handLock_ for paintEvent. Snapshots and crops convert latest_ afresh instead of using the
 * painted picture. generation_ changes on every stop and open, so a late end notice from an
 * earlier thread can be told apart and ignored.
 */
#include "CameraPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <pthread.h>

#include <chrono>
#include <thread>

#include "CameraLog.h"
#include "CameraPrompt.h"
#include "CaptureSource.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

// At most 20 pictures a second are converted; frames in between still replace latest_.
constexpr auto kConvertPeriod = std::chrono::milliseconds(50);

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves an existing picture as it was.
bool WriteJpeg(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

CameraPlayer::CameraPlayer(QWidget* parent) : QWidget(parent), source_(new CaptureSource)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The owner window takes the mouse: drags and zones are its.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    latest_ = av_frame_alloc();
}

CameraPlayer::~CameraPlayer()
{
    Stop();
    av_frame_free(&latest_);
    delete source_;
}

// The current capture ends first, so after a failure nothing is running and the caller has to
// reopen the old device itself. width_ and height_ go in as the wanted size and then take the size
// the source delivers.
int CameraPlayer::Open(int device, const CameraInput& input)
{
    Stop();
    std::string error;
    if (!source_->Open(input, width_, height_, &error)) {
        CameraLog(error);
        camera_prompt::Box(nullptr, QStringLiteral("没有摄像头设备可用"), QStringLiteral("警告"));
        return 100;
    }
    device_ = device;
    input_ = input;
    width_ = source_->Width();
    height_ = source_->Height();
    {
        std::lock_guard lock(frameLock_);
        // Stop leaves the last frame in place; without this a snapshot could return the previous
        // device's picture.
        av_frame_unref(latest_);
    }
    // Set before Start, because Run copies it as its own identity.
    runGeneration_ = ++generation_;
    Start();
    return 0;
}

// The counter moves first so that an end notice already queued becomes stale. The thread is
// stopped before the source is closed, since Run reads from it.
int CameraPlayer::Stop()
{
    ++generation_;
    ProcessBase::Stop();
    if (device_ >= 0) {
        source_->Close();
        device_ = -1;
    }
    return 0;
}

void CameraPlayer::SetSize(int w, int h, bool reopen)
{
    if (device_ >= 0 && reopen) {
        // Copied because Stop resets device_ to -1.
        const int device = device_;
        Stop();
        width_ = w;
        height_ = h;
        Open(device, input_);
        return;
    }
    width_ = w;
    height_ = h;
}

void CameraPlayer::Rotate(bool counterClockwise)
{
    // Adding 3 modulo 4 is one step back without going negative: 0 becomes 3.
    rotation_ = (rotation_ + (counterClockwise ? 3 : 1)) % 4;
}

int CameraPlayer::Run()
{
    pthread_setname_np(pthread_self(), "camera-capture");
    AVFrame* frame = av_frame_alloc();
    FrameConverter converter;
    auto lastConvert = std::chrono::steady_clock::time_point{};
    const int generation = runGeneration_;
    std::string why;
    bool lost = false;
    while (!stopRequested) {
        const CaptureSource::Read r = source_->ReadFrame(frame, &why);
        if (r == CaptureSource::Read::Ended) {
            // Only an ended input is reported; a requested stop leaves the loop with lost still
            // false.
            lost = true;
            break;
        }
        if (r == CaptureSource::Read::Again) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        ++framesRead_;
        {
            std::lock_guard lock(frameLock_);
            av_frame_unref(latest_);
            // References the frame's buffers where they are counted, which keeps the lock short.
            av_frame_ref(latest_, frame);
        }
        const auto now = std::chrono::steady_clock::now();
        const QSize view(viewWidth_.load(), viewHeight_.load());
        // The view is empty until its first resize event, and until then frames are stored but not
        // converted.
        if (now - lastConvert >= kConvertPeriod && !view.isEmpty()) {
            lastConvert = now;
            QImage picture = converter.Convert(frame, view, rotation_);
            if (!picture.isNull()) {
                bool waiting;
                {
                    std::lock_guard lock(handLock_);
                    // A picture not yet taken means a repaint is already queued.
                    waiting = !handed_.isNull();
                    handed_ = std::move(picture);
                }
                // One repaint request stands for any number of handed pictures.
                if (!waiting)
                    QMetaObject::invokeMethod(
                        this, [this] { update(); }, Qt::QueuedConnection);
            }
        }
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    if (lost)
        QMetaObject::invokeMethod(
            this, [this, generation, why] { OnThreadEnded(generation, why); }, Qt::QueuedConnection);
    return 0;
}

void CameraPlayer::OnThreadEnded(int generation, const std::string& why)
{
    // A stop or a new open since then has its own thread.
    if (generation != generation_ || device_ < 0)
        return;
    const int device = device_;
    CameraLog("camera " + input_.name + " ended: " + why);
    Stop();
    emit inputLost(device);
}

void CameraPlayer::paintEvent(QPaintEvent*)
{
    {
        std::lock_guard lock(handLock_);
        if (!handed_.isNull()) {
            shown_ = std::move(handed_);
            // Run tests handed_ for null to decide whether to ask for a repaint, so it must be
            // null again here.
            handed_ = QImage();
        }
    }
    QPainter p(this);
    if (shown_.isNull())
        p.fillRect(rect(), Qt::black);
    else if (shown_.size() == size())
        p.drawImage(0, 0, shown_);
    else
        p.drawImage(rect(), shown_);
    ++paints_;
}

void CameraPlayer::resizeEvent(QResizeEvent*)
{
    viewWidth_ = width();
    viewHeight_ = height();
}

// On success out holds its own reference, which the caller must release; false means no frame has
// arrived since the last open.
bool CameraPlayer::LatestFrame(AVFrame* out)
{
    std::lock_guard lock(frameLock_);
    if (!latest_->buf[0] && !latest_->data[0])
        return false;
    return av_frame_ref(out, latest_) == 0;
}

QImage CameraPlayer::Picture()
{
    AVFrame* frame = av_frame_alloc();
    QImage picture;
    if (LatestFrame(frame))
        picture = FrameConverter().Convert(frame, QSize(), rotation_, true);
    av_frame_free(&frame);
    return picture;
}

namespace {

// The latest picture, asked again once after 50 ms when there is none yet.
QImage FetchPicture(CameraPlayer& player)
{
    // Checked first because latest_ may still hold a frame after a stop.
    if (player.Device() < 0)
        return {};
    QImage picture = player.Picture();
    if (picture.isNull()) {
        // This blocks the calling thread, briefly and only once.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        picture = player.Picture();
    }
    return picture;
}

void SnapshotFailed()
{
    camera_prompt::Box(nullptr, QStringLiteral("抓拍失败!"), QStringLiteral("提示"));
}

} // namespace

bool CameraPlayer::Snapshot(const QString& path)
{
    const QImage picture = FetchPicture(*this);
    if (picture.isNull() || !WriteJpeg(picture, path)) {
        CameraLog("snapshot to " + path.toStdString() + " failed");
        SnapshotFailed();
        return false;
    }
    return true;
}

bool CameraPlayer::ExportCrop(const RECT& rect, const QString& path)
{
    const QImage picture = FetchPicture(*this);
    // The rectangle is in pixels of the fetched picture and is clipped to it: 600 to 700 on a 640
    // wide picture saves 40 columns. Nothing left after clipping counts as a failure.
    const QRect r = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top) & picture.rect();
    if (picture.isNull() || r.isEmpty() || !WriteJpeg(picture.copy(r), path)) {
        CameraLog("export to " + path.toStdString() + " failed");
        SnapshotFailed();
        return false;
    }
    return true;
}
