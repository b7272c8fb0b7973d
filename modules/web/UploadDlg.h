#pragma once
#include <QImage>
#include <QTimer>

#include <atomic>
#include <thread>

#include "ApiClient.h"
#include "UploadSheet.h"

class CImgStatic;
class QLabel;
class QProgressBar;
class QPushButton;

// Page 1: the video file (preset, picked or dropped) is uploaded to the
// store on a worker thread with a live percentage; the cover the service
// made is shown and may be replaced. The worker never touches widgets: it
// posts its result to this page.
class UploadDlg : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 50;

    explicit UploadDlg(QWidget* parent);
    ~UploadDlg() override;

    void SetVideoPath(const QString& path) { videoPath_ = path; }
    const QString& VideoPath() const { return videoPath_; }
    const ApiResult& Details() const { return details_; }
    const QString& FileId() const { return fileId_; }
    const QString& ThumbBig() const { return thumbBig_; }
    const QString& ThumbSmall() const { return thumbSmall_; }
    const QString& DefaultCoverName() const { return defaultCoverName_; }
    QString CoverFile() const;
    bool Busy() const { return busy_; }
    int Progress() const { return progress_.load(); }
    QPushButton* PickButton() const { return pick_; }
    QPushButton* CoverButton() const { return coverButton_; }
    QLabel* PercentText() const { return percent_; }
    CImgStatic* Cover() const { return cover_; }

    void OnSetActive() override;
    bool OnWizardNext() override;

    void PickFile();
    void DropFile(const QString& path);
    void ChangeCover();
    // Asks a running upload to stop after its current piece and waits for it.
    void StopUpload();

protected:
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    struct Outcome {
        QString error; // shown in a box when not empty
        QString fileId, thumbBig, thumbSmall, coverName;
        bool coverSaved = false;
    };
    void StartUpload();
    void Run(QString path);
    void Finish(const Outcome& outcome);
    void Tick();
    void Init();
    // Downloads a thumbnail into the cover file; false when none came.
    static bool SaveCover(const QString& url, const QString& file);

    QString videoPath_;
    ApiClient client_;
    ApiResult details_;
    QString fileId_, thumbBig_, thumbSmall_, defaultCoverName_;
    std::atomic<int> progress_{0};
    std::atomic<UploadState> state_{UploadState::Closed};
    std::atomic<bool> closing_{false};
    bool busy_ = false;
    bool initialised_ = false;
    std::thread worker_;
    QTimer timer_;
    QPushButton* pick_;
    QPushButton* coverButton_;
    QProgressBar* bar_;
    QLabel* percent_;
    CImgStatic* cover_;
};
