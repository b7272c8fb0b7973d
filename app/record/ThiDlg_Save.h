#pragma once
#include <QImage>
#include <QString>

#include "B_Dlg.h"
#include "messages/Messages.h"

class QLabel;
class ModuleFacade;
class QProgressBar;
class QPushButton;

// The dialog after every recording: the engine writes a copy of the
// recording at the configured volume, the bar shows its progress, and then
// the teacher previews it, saves it, saves and uploads it, or discards it.
// Results: 6 saved and upload asked, 1 saved, 2 discarded.
class ThiDlg_Save : public B_Dlg, public plat::MsgTarget {
    Q_OBJECT
public:
    ThiDlg_Save(ModuleFacade& modules, QString recorded);
    ~ThiDlg_Save() override;

    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;
    plat::LRESULT OnEditProgress(plat::WPARAM wp, plat::LPARAM lp);
    void OnButton(int id);
    void Preview();
    bool SaveAs();
    void CloseDlg() override;
    QString GetSavedPath() const { return savedFile; }

    // The file the buttons work on: the processed copy, or the recording
    // itself when the engine failed.
    QString SourceFile() const { return jobFailed ? recordedFile : processedFile; }
    QPushButton* Button(int id) const { return buttons_[id - 1]; }
    QProgressBar* Bar() const { return bar_; }
    QLabel* Text() const { return text_; }

    QImage background;
    QString recordedFile;
    QString processedFile;
    QString savedFile;
    bool finished = false;
    bool jobFailed = false;

    static constexpr int kUploadResult = 6;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    ModuleFacade& modules_;
    void StartJob();
    QPushButton* buttons_[4]{};
    QProgressBar* bar_ = nullptr;
    QLabel* text_ = nullptr;
};
