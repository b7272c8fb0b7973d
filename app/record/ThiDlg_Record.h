#pragma once
#include <QImage>
#include <QTimer>

#include <functional>

#include "B_Dlg.h"
#include "RecordPanelCodes.h"
#include "messages/Messages.h"

class ImgButton;
class ModuleFacade;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

// The recording panel shown with the recording frame before a recording:
// area (full screen, picked, typed), sound source, sound on or off, volume,
// options, a live level meter, a sound-only test recording, and the start
// button. It reports its choices to the toolbar as WM_RECORD_PANEL.
class ThiDlg_Record : public B_Dlg {
    Q_OBJECT
public:
    ThiDlg_Record(ModuleFacade& modules, plat::HWND toolbar);

    void LoadOptions();
    void ShowPanel(bool show);
    void HidePanel();
    void SetSizeFields(int width, int height);
    void CloseDlg() override;
    void OnButton(int id);
    void OnSourceChange();
    void WriteOptions() const;

    QComboBox* SourceBox() const { return source_; }
    QProgressBar* LevelBar() const { return level_; }
    QPushButton* PushButton(int id) const { return push_[id - 6]; }
    QLineEdit* WidthField() const { return width_; }
    QLineEdit* HeightField() const { return height_; }
    bool Metering() const { return meter_.isActive(); }
    // The sound server's microphones; tests stand in for the server here.
    std::function<int()> microphoneCount;

    QImage background;
    QString testFile;
    bool main = false;
    int fps = 10;
    int zoom = 2;
    int audiotype = 0;
    bool audio_enable = true;
    int audio_volume = 80;
    // LoadOptions ran in this run.
    bool optionsLoaded = false;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    ModuleFacade& modules_;
    void Send(record_panel::Code code, plat::LPARAM lp);
    void SendSource();
    void ToggleSound();
    void OpenOptions();
    void TestRecord();
    void FinishTestPart();
    void PlayTest();
    void SaveTest();
    void OnSizeChange(bool width);

    plat::HWND toolbar_;
    ImgButton* images_[5]{};
    QPushButton* push_[3]{};
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QComboBox* source_ = nullptr;
    QSlider* volume_ = nullptr;
    QProgressBar* level_ = nullptr;
    QTimer meter_;
};
