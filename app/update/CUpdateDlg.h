#pragma once
#include <QDialog>
#include <QImage>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>

#include "UpdateInfo.h"

class ImgButton;

// The offer of a newer version: the description over the background
// picture, "下载" (1021) opens the download address and ends with Accepted,
// "下次更新" (1023) ends with Rejected. The check itself runs on the
// toolbar's worker.
class CUpdateDlg : public QDialog {
public:
    explicit CUpdateDlg(QWidget* parent = nullptr);

    // Asks the address in [soft] "UpdateUrl" for the update description and
    // compares its version with [soft] "version". No address: no request.
    // True when the server offers a newer version; info is filled then.
    static bool CheckVersion(UpdateInfo* info, const std::atomic<bool>* abort = nullptr);

    void SetInfo(const UpdateInfo& info);
    QString GetUrl() const { return DownloadUrl; }
    void OnDownload();
    void OnNext();
    ImgButton* Button(int id) const;

    // The folder of the dialog's pictures; empty: the program's res/update/.
    static QString PictureDir;
    // Opens an address with the desktop's opener; tests replace it.
    static std::function<bool(const QUrl&)> UrlOpener;

    QStringList DescLines;
    QString DownloadUrl;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ImgButton* next_ = nullptr;
    ImgButton* update_ = nullptr;
    QImage background_;
};
