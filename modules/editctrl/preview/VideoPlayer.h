#pragma once
#include <QImage>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "AudioPlay.h"
#include "WinTypes.h"
#include "ProcessPre.h"
#include "Reader_Frame.h"
#include "tavEditApi.h"

struct SwsContext;

// The preview's video: a decoding thread reads the file, converts each
// picture at its own size into the pixel format of the window's backing
// store and hands it to the window, which scales it as it paints (once per
// picture), paced on the heard sound (or the steady clock when there is
// none). Pictures are not converted while the window is hidden. It supports a
// prepared start (first picture shown, then paused), pause, seeks to a
// time, exact one-picture steps both ways and muted playing, and reports
// positions and finished seeks to the pane with WM_PLAY_POSITION.
class VideoPlayer : public QWidget, public Reader_Frame, public ProcessPre {
    Q_OBJECT
public:
    explicit VideoPlayer(QWidget* parent = nullptr);
    ~VideoPlayer() override;

    // Stops the decoding thread and opens path; false when the file cannot
    // be opened or has no pictures.
    bool OpenFile(const QString& path);
    void CloseFile();
    // Picture and sound together.
    int SetPause(bool pause) override;
    int Stop() override;
    bool IsPaused() const { return paused.load(); }
    void SetReportTarget(plat::HWND target);
    // Writes a seek request while none is pending; false otherwise.
    bool RequestSeek(int mode, int targetMs);
    bool SeekPending() const { return seekMode.load() != 0; }

    int FrameMs() const { return f_; }
    int SoundFrameMs() const { return a_; }
    int DurationMs() const { return durationMs_; }
    // The open file's picture size, 0 x 0 when none is open; safe on any
    // thread while another opens or closes the file.
    int VideoWidth() const { return static_cast<int>(size_.load() >> 32); }
    int VideoHeight() const { return static_cast<int>(size_.load() & 0xffffffffu); }
    bool HasSoundOutput() const { return audio_.IsOpen(); }
    // Ms of sound handed to the sound server since the last seek.
    int SoundHandedMs() const { return audio_.HandedMs(); }
    // Distinct pictures painted since the file was opened.
    long PaintedPictures() const { return painted_.load(); }
    // The picture on screen (a copy), for checks.
    QImage CurrentPicture();

    int Run() override;

    // Set by the loading thread once the file is open, read by the window's.
    std::atomic<bool> opened{false};
    std::atomic<int> seekMode{0}; // 0 none, 1 to a time, 2 one forward, 3 one back
    std::atomic<int> seekTarget{0};
    std::atomic<int> position{0};
    std::atomic<bool> soundOn{true};
    // Set by the subtitle tool to its own list; read on the window's thread only.
    const std::vector<SubtitleItem>* subtitles = nullptr;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    // Width in the high half, height in the low: one load gives both.
    std::atomic<std::uint64_t> size_{0};
    // Carries out a seek of mode m to t, decoding in the given mode.
    void RunSeek(int mode, int m, int t);
    int FrameTime(const AVFrame* f) const;
    bool Publish(const AVFrame* frame, bool waitForPaint, bool fresh = true);
    void Report(WPARAM wp, LPARAM lp);
    int ClockMs();
    void Anchor(int ms);
    void DrawSubtitle(class QPainter& p, const QSize& picture);
    // Wakes the decoding thread from a wait.
    void Nudge();
    void WaitWake(int ms);
    // On the window's thread: shows the newest picture now.
    void PaintNow();

    AudioPlay audio_;
    std::atomic<plat::HWND> target_{nullptr};
    int f_ = 40;
    int a_ = 0;
    int durationMs_ = 0;

    std::mutex pictureMutex_;
    QImage picture_;
    QImage back_; // the next picture is made here, then swapped in
    long serial_ = 0;
    long paintedSerial_ = -1;
    std::atomic<bool> paintPending_{false};
    std::atomic<bool> waitingPaint_{false}; // the decoding thread waits for a paint
    std::atomic<bool> onScreen_{false};
    // The picture on screen must be converted again (shown again, or the
    // backing store wants other pixels).
    std::atomic<bool> refresh_{false};
    std::atomic<int> storeFormat_{QImage::Format_RGB32}; // of the backing store
    std::atomic<long> painted_{0};
    QSize pictureSize_;           // of picture_ without its padding columns
    SwsContext* toRgb_ = nullptr; // to 32-bit pixels at the picture's size
    AVFrame* shown_ = nullptr;    // the decoded picture on screen

    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool nudged_ = false;

    int anchorMs_ = 0;
    std::chrono::steady_clock::time_point anchorTime_;
};
