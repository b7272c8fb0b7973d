#pragma once
#include <QRect>
#include <memory>

#include "B_Dlg.h"
#include "PlayerRules.h"
#include "WinTypes.h"

class ImgButton;
class PlayerEvents;
class QLabel;
class QSlider;
class QWidget;
class VlcCore;

// The video window: a skinned frameless window, resizable by its left,
// right and bottom edges, with libVLC's picture in a native child, a seek
// bar it draws itself, play/pause, stop and sound buttons, a volume slider
// and the time text. libVLC's time events reach it as a posted message.
class VlcPlayer2 : public B_Dlg, public plat::MsgTarget {
    Q_OBJECT
public:
    explicit VlcPlayer2(const PlayerEvents& events);
    ~VlcPlayer2() override;

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    void Play(const QString& path);
    void Stop();
    void TogglePlay();
    void ToggleMute();
    void CloseDlg() override;

    // For the tests: what the window shows and holds.
    VlcCore& Core() { return *core_; }
    const player::SeekBar& Seek() const { return seek_; }
    QString TimeTextShown() const;
    int PlayButtonState() const;
    int SoundButtonState() const;
    int SliderPosition() const;
    int HitCodeNow() const { return hit_; }
    bool IsClosed() const { return closed_; }
    QWidget* VideoArea() const { return video_; }
    void MoveSlider(int p);

    static constexpr UINT kTimeChanged = plat::WM_USER + 6101;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void CreateControls();
    void Layout();
    void OnTimeChanged();
    void SetPlayButton(int state);
    void PauseIfPlaying();
    void UpdateSeek();

    const PlayerEvents& events_;
    std::unique_ptr<VlcCore> core_;
    std::int64_t length_ = 0;
    ImgButton* playButton_ = nullptr;
    ImgButton* stopButton_ = nullptr;
    ImgButton* soundButton_ = nullptr;
    QWidget* video_ = nullptr;
    QLabel* time_ = nullptr;
    QSlider* slider_ = nullptr;
    player::SeekBar seek_;
    player::Volume volume_;
    bool dragging_ = false;
    bool closed_ = true;
    bool mouseDown_ = false;
    int hit_ = player::kHitNone;
    QRect rectAtPress_;
    QPoint pressPoint_;
};
