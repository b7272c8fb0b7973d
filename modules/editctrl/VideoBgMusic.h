#pragma once
#include "B_Dlg.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

// The dub tool's popup for background music: a music file, the music's share
// of the volume (10 to 100 %) and whether it repeats. The modal run ends
// with kConfirmed or kCancelled.
class VideoBgMusic : public B_Dlg {
    Q_OBJECT
public:
    explicit VideoBgMusic(QWidget* parent = nullptr);

    void CloseDlg() override;
    void OnChoose();
    void SetLoop(bool on);

    // The voice's share passed to the engine: 100 minus the music's.
    int VoicePercent() const { return 100 - volume; }

    int volume = 20;
    int loop = 1;
    QString musicPath;

    QPushButton* ChooseButton() const { return choose_; }
    QPushButton* ConfirmButton() const { return confirm_; }
    QPushButton* CancelButton() const { return cancel_; }
    QSlider* Slider() const { return slider_; }
    QLabel* VolumeText() const { return volumeText_; }
    QRadioButton* LoopYes() const { return yes_; }
    QRadioButton* LoopNo() const { return no_; }
    QLineEdit* PathBox() const { return pathBox_; }

    static constexpr int kConfirmed = 6;
    static constexpr int kCancelled = 7;

private:
    QLineEdit* pathBox_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* volumeText_ = nullptr;
    QRadioButton* yes_ = nullptr;
    QRadioButton* no_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
