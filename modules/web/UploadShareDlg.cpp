/*
 * Shows the saved video's QR code as the wizard's last page and offers preview, saving and
 * copying. The first showing downloads the code into one temporary file, and SaveQr and CopyQr
 * read that file again rather than the picture on screen. Page 3 must have saved the video before,
 * as it supplies the code's address and the resource id.
 */
#include "UploadShareDlg.h"

#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>

#include "HttpClient.h"
#include "ImgStatic.h"
#include "PathUtil.h"
#include "UploadPubDlg.h"
#include "WebPrompt.h"

UploadShareDlg::UploadShareDlg(UploadSheet* sheet) : WizardPage(sheet), sheet_(sheet)
{
    auto* group = new QGroupBox(QStringLiteral("分享微课"), this);
    group->setGeometry(10, 5, 560, 330);
    qr_ = new CImgStatic(group);
    qr_->setGeometry(30, 30, 260, 260);
    const char* captions[] = {"预览 分享", "保存二维码", "复制二维码"};
    // Captions and handlers pair up by index, so both arrays must keep the same order.
    void (UploadShareDlg::*handlers[])() = {&UploadShareDlg::Preview, &UploadShareDlg::SaveQr, &UploadShareDlg::CopyQr};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), group);
        b->setObjectName(QStringLiteral("button%1").arg(2032 + i));
        b->setAutoDefault(false);
        b->setGeometry(340, 60 + i * 60, 140, 34);
        connect(b, &QPushButton::clicked, this, handlers[i]);
    }
}

QString UploadShareDlg::QrFile()
{
    return GetTempDir() + QStringLiteral("qrcode.jpg");
}

void UploadShareDlg::OnSetActive()
{
    if (initialised_)
        return;
    initialised_ = true;
    // An earlier video's code must never stand in.
    QFile::remove(QrFile());
    HttpClient client;
    // The picture is shown only if both the download and the save worked, because SetImage is
    // given the file's path.
    if (QImage* img = client.DownloadImage(sheet_->Page3()->QrCodeUrl()); img && img->save(QrFile(), "JPEG", 95)) {
        qr_->SetImage(QrFile());
        update();
    }
}

void UploadShareDlg::Preview()
{
    OpenRedirectPage(this, QStringLiteral("01"), sheet_->Page3()->ResourceId());
}

void UploadShareDlg::SaveQr()
{
    const QString path = web_prompt::SaveFile(this, QStringLiteral("文件 (*.png)"), QStringLiteral("二维码.png"));
    if (path.isEmpty())
        return;
    // The stored JPEG is decoded and written anew as PNG; renaming the file would not change its
    // format.
    const QImage img(QrFile());
    if (img.isNull())
        return;
    if (!img.save(path, "PNG"))
        web_prompt::Box(this, QStringLiteral("无法保存二维码：") + path);
}

void UploadShareDlg::CopyQr()
{
    const QImage img(QrFile());
    if (img.isNull()) {
        web_prompt::Box(this, QStringLiteral("复制二维码出错"));
        return;
    }
    QGuiApplication::clipboard()->setImage(img);
    web_prompt::Box(this, QStringLiteral("二维码已复制到剪贴板"));
}
