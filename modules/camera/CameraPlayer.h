#pragma once
#include <QImage>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <string>

#include "CameraInputs.h"
#include "WinTypes.h"
#include "FrameConverter.h"
#include "ProcessBase.h"

struct AVFrame;

// The live picture of one camera. Its capture thread reads every frame of
// the input and, every 50 ms at most, converts the latest one straight to
// the view's size (turned when asked) and hands it over; the newest picture
// replaces one not yet painted, nothing queues. The thread never touches the
// widget: the view paints the handed picture on the user-interface thread.
// The latest frame is also kept whole for snapshots.
class CameraPlayer : public QWidget, public ProcessBase {
    Q_OBJECT
public:
    explicit CameraPlayer(QWidget* parent);
    ~CameraPlayer() override;

    // Opens the input as device number device at the asked size; 0, or 100
    // when it cannot be opened (after the box "没有摄像头设备可用").
    int Open(int device, const CameraInput& input);
    // Stops the capture thread and closes the input.
    int Stop() override;
    void SetSize(int w, int h, bool reopen);
    void Rotate(bool counterClockwise);
    void SetRotation(int rotation) { rotation_ = rotation & 3; }

    // The whole picture, turned, as a JPEG at path; false (after the box
    // "抓拍失败!") when there is no picture or it cannot be written.
    bool Snapshot(const QString& path);
    // The rectangle (pixels of the turned picture) of it as a JPEG at path;
    // false for an empty rectangle or when nothing was written.
    bool ExportCrop(const RECT& rect, const QString& path);
    // The latest frame, whole and turned; null when there is none.
    QImage Picture();

    int Device() const { return device_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Rotation() const { return rotation_; }
    int ShownWidth() const { return (rotation_ & 1) ? height_ : width_; }
    int ShownHeight() const { return (rotation_ & 1) ? width_ : height_; }
    // Held while the owner moves the view.
    std::mutex& DrawLock() { return drawLock_; }

    // Counters for the benchmark and the tests.
    long long FramesRead() const { return framesRead_.load(); }
    long long Paints() const { return paints_.load(); }

signals:
    // The input ended or vanished mid-capture; the thread has stopped.
    void inputLost(int device);

protected:
    int Run() override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    bool LatestFrame(AVFrame* out);
    void OnThreadEnded(int generation, const std::string& why);

    CameraInput input_;
    int width_ = 640;
    int height_ = 480;
    int device_ = -1;
    // Counts opens and stops, so a late report of an ended thread is ignored.
    std::atomic<int> generation_{0};
    int runGeneration_ = 0;
    std::atomic<int> rotation_{0};
    std::atomic<int> viewWidth_{0};
    std::atomic<int> viewHeight_{0};

    // Handed from the capture thread to the painter.
    std::mutex handLock_;
    QImage handed_;
    QImage shown_;
    std::mutex drawLock_;

    // The latest decoded frame, for snapshots.
    std::mutex frameLock_;
    AVFrame* latest_ = nullptr;

    // The open input, owned by the capture thread while it runs.
    class CaptureSource* source_ = nullptr;
    std::atomic<long long> framesRead_{0};
    std::atomic<long long> paints_{0};
};
