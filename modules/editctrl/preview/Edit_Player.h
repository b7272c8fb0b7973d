#pragma once
#include <chrono>
#include <QWidget>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "WinTypes.h"

class QLabel;
class VideoPlayer;
class Edit_Player_Wav;

// The preview pane of the cutting, deleting, dubbing and subtitle tools: the
// video above, its sound track as a waveform strip below. It loads a video
// in the background, plays it freely, plays the marked range or skips the
// marked regions, steps picture by picture, seeks where the strip is
// clicked, and reports to its parent tool with WM_EDITPLAYER_STATE.
class Edit_Player : public QWidget, public plat::MsgTarget {
    Q_OBJECT
public:
    using BoxFn = std::function<void(const QString& text)>;

    explicit Edit_Player(QWidget* parent = nullptr);
    ~Edit_Player() override;

    // The tool that receives WM_EDITPLAYER_STATE, and its message boxes.
    void SetParentHwnd(plat::HWND parent) { parentHwnd_ = parent; }
    void SetBox(BoxFn box);

    void Load(const QString& path);
    // Synchronous: the video with the peaks of a WAV made by the tool; the
    // WAV is deleted. False when either cannot be read.
    bool Reload(const QString& video, const QString& wav);
    void GetMarks(std::vector<int>* out) const;
    void Play(int mode);
    void Resume();
    void Pause();
    void StepBack();
    void StepForward();
    // Stops a load in progress (the tool may close meanwhile).
    void CancelLoad();
    void Layout();

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    VideoPlayer* player = nullptr;
    Edit_Player_Wav* strip = nullptr;
    int playMode = -1;
    bool armed = false;
    // When the range that plays began to show (its seek ended); unset until then.
    std::chrono::steady_clock::time_point rangeShownAt{};
    QString path;
    bool loading = false;
    int dots = 0;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    int rangeStart_ = -1; // where the range that plays starts
    LRESULT OnWaveSeek(WPARAM wp, LPARAM lp);
    LRESULT OnPlayPosition(WPARAM wp, LPARAM lp);
    void OnTimer();
    void LoadDone(bool ok, std::vector<int> peaks, const QString& error);
    void State(int state, LPARAM lp = 0);
    void ShowBox(const QString& text);

    QLabel* label_ = nullptr;
    plat::HWND parentHwnd_ = nullptr;
    BoxFn box_;
    std::thread loadThread_;
    std::atomic<bool> stopLoad_{false};
    std::atomic<bool> loadEnded_{true};
};
