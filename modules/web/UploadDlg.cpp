/*
 * Uploads the video and its cover as the wizard's first page. A picked, dropped or preset path
 * goes through StartUpload, which starts Run on a worker thread; Run gathers its answer in an
 * Outcome and queues Finish back to the page's thread, where the ids and thumbnails are stored.
 * While the worker runs, it reports through the atomics progress_ and state_, Tick polls the
 * progress for the widgets, and closing_ tells it that the result is no longer wanted. busy_
 * belongs to the page's thread and keeps a second upload or a cover change from starting
 * meanwhile.
 */
#include "UploadDlg.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>

#include "ImgStatic.h"
#include "JsonBody.h"
#include "LoginDlg.h"
#include "PathUtil.h"
#include "WebPrompt.h"

namespace {
const QString kBusy = QStringLiteral("正在上传文件中...");
}

// Only builds the widgets and the timer. The service is first asked in Init, when the page is
// shown.
UploadDlg::UploadDlg(QWidget* parent) : WizardPage(parent)
{
    setAcceptDrops(true);
    auto* notes = new QGroupBox(QStringLiteral("上传说明"), this);
    notes->setGeometry(10, 5, 560, 70);
    auto* n1 = new QLabel(QStringLiteral("1、支持 MP4 格式的视频文件编码：H264-avc1"), notes);
    n1->setGeometry(10, 20, 540, 20);
    auto* n2 =
        new QLabel(QStringLiteral("2、支持 jpg，png格式的图片。建议图像尺寸为 500x280，否则显示会有所裁剪。"), notes);
    n2->setGeometry(10, 42, 540, 20);
    auto* thumbs = new QGroupBox(QStringLiteral("视频缩略图"), this);
    thumbs->setGeometry(10, 80, 560, 190);
    cover_ = new CImgStatic(thumbs);
    cover_->setGeometry(10, 22, 250, 140);
    pick_ = new QPushButton(QStringLiteral("上传文件"), thumbs);
    pick_->setGeometry(290, 40, 120, 32);
    coverButton_ = new QPushButton(QStringLiteral("修改缩略图"), thumbs);
    coverButton_->setGeometry(290, 100, 120, 32);
    auto* progressBox = new QGroupBox(QStringLiteral("上传进度"), this);
    progressBox->setGeometry(10, 275, 560, 60);
    bar_ = new QProgressBar(progressBox);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setGeometry(10, 25, 470, 20);
    percent_ = new QLabel(QStringLiteral("0%"), progressBox);
    percent_->setGeometry(490, 25, 60, 20);
    connect(pick_, &QPushButton::clicked, this, &UploadDlg::PickFile);
    connect(coverButton_, &QPushButton::clicked, this, &UploadDlg::ChangeCover);
    timer_.setInterval(kTimerMs);
    connect(&timer_, &QTimer::timeout, this, &UploadDlg::Tick);
}

UploadDlg::~UploadDlg()
{
    // Destroying a std::thread that is still joinable ends the program, and Run uses this object's
    // members, so the worker must be joined first.
    StopUpload();
}

QString UploadDlg::CoverFile() const
{
    // One fixed name serves the worker, Finish and ChangeCover, so a new cover replaces the
    // previous one on disk.
    return GetTempDir() + QStringLiteral("cover.jpg");
}

void UploadDlg::Init()
{
    initialised_ = true;
    details_ = ApiClient().UploadDetail();
    coverButton_->setEnabled(false);
    // A path set through SetVideoPath before the first showing starts uploading without a click.
    if (!videoPath_.isEmpty())
        StartUpload();
}

void UploadDlg::OnSetActive()
{
    if (!initialised_)
        Init();
}

void UploadDlg::StopUpload()
{
    // Set before the join: Run then skips an upload it has not begun, and Finish drops a result
    // that is already queued.
    closing_ = true;
    if (state_.load() == UploadState::Running)
        state_ = UploadState::Closed;
    // Blocks the page's thread until Run returns. This cannot deadlock on Finish, because Run only
    // queues that call and does not wait for it.
    if (worker_.joinable())
        worker_.join();
    timer_.stop();
}

void UploadDlg::StartUpload()
{
    const QFileInfo info(videoPath_);
    if (!info.isFile() || !info.isReadable()) {
        web_prompt::Box(this, QStringLiteral("无法读取视频文件：") + videoPath_);
        return;
    }
    // A thread that has finished stays joinable until joined, and assigning a new std::thread over
    // a joinable one terminates the program.
    if (worker_.joinable())
        worker_.join();
    busy_ = true;
    // StopUpload leaves this flag set; without the reset Run would skip the upload and Finish
    // would discard its outcome.
    closing_ = false;
    // With the id cleared, OnWizardNext refuses to go on until the new upload succeeds, so an
    // earlier video's id cannot be submitted for this one.
    fileId_.clear();
    thumbBig_.clear();
    thumbSmall_.clear();
    defaultCoverName_.clear();
    progress_ = 0;
    timer_.start();
    // std::thread copies the path, so the worker does not read videoPath_ while the page may
    // change it.
    worker_ = std::thread(&UploadDlg::Run, this, videoPath_);
}

// Worker thread: signature, upload, thumbnail; the result is posted back.
void UploadDlg::Run(QString path)
{
    Outcome out;
    ApiResult sig = client_.VideoSignature();
    progress_ = 20;
    // Code 1 means success in the replies this page handles; with other codes msg is the text for
    // the user.
    if (sig.code != 1) {
        out.error = sig.msg;
    } else if (!closing_) {
        const FormFields fields = ApiClient::StoreFields(sig, ".mp4");
        state_ = UploadState::Running;
        // The upload gets pointers to both atomics: it can report progress through one and see
        // through the other that StopUpload changed Running to Closed.
        const ApiResult up = client_.UploadVideoToStore(sig.GetDataString("host"), path, fields, &progress_, &state_);
        if (up.code == 1) {
            out.fileId = up.GetDataString("fileid");
            out.thumbBig = up.GetDataString("thumb_big");
            out.thumbSmall = up.GetDataString("thumb_small");
            // With dir "a" and uuid "b" the name is "a/b.jpg". ChangeCover later sends it as the
            // old file name.
            out.coverName =
                sig.GetDataString("dir") + QLatin1Char('/') + sig.GetDataString("uuid") + QStringLiteral(".jpg");
            out.coverSaved = SaveCover(out.thumbSmall, CoverFile());
            progress_ = 90;
        } else {
            out.error = up.msg;
        }
        // Set after a failed upload too, so Tick stops the timer; the failure itself travels in
        // out.error.
        progress_ = 100;
        state_ = UploadState::Complete;
    }
    // The lambda holds its own copy of out, as Run's local is gone by the time Finish runs on the
    // page's thread.
    QMetaObject::invokeMethod(
        this, [this, out] { Finish(out); }, Qt::QueuedConnection);
}

void UploadDlg::Finish(const Outcome& out)
{
    // Cleared before the closing_ test, so a stopped upload does not leave the page busy.
    busy_ = false;
    if (closing_)
        return;
    // Shows the last progress value before a box can open over the page.
    Tick();
    if (!out.error.isEmpty()) {
        web_prompt::Box(this, out.error);
        return;
    }
    fileId_ = out.fileId;
    thumbBig_ = out.thumbBig;
    thumbSmall_ = out.thumbSmall;
    defaultCoverName_ = out.coverName;
    // A missing thumbnail does not fail the upload: the ids above are kept and only the picture
    // stays as it was.
    if (out.coverSaved) {
        cover_->SetImage(CoverFile());
        update();
    }
}

bool UploadDlg::SaveCover(const QString& url, const QString& file)
{
    // An earlier video's picture must never stand in.
    QFile::remove(file);
    HttpClient client;
    QImage* img = client.DownloadImage(url);
    return img && img->save(file, "JPEG");
}

void UploadDlg::Tick()
{
    // Read once, so label, bar and stop test agree even if the worker changes the value in
    // between. At 100 the timer stops itself until StartUpload or ChangeCover starts it again.
    const int p = progress_.load();
    percent_->setText(QStringLiteral("%1%").arg(p));
    bar_->setValue(std::clamp(p, 0, 100));
    if (p >= 100)
        timer_.stop();
}

void UploadDlg::PickFile()
{
    bar_->setRange(0, 100);
    bar_->setValue(0);
    const QString path = web_prompt::OpenFile(this, QStringLiteral("MP4 Files(*.mp4)"));
    // Tested after the dialog has returned, so what counts is whether an upload is running now,
    // not when the button was clicked.
    if (!path.isEmpty() && busy_) {
        web_prompt::Box(this, kBusy);
        return;
    }
    if (!path.isEmpty()) {
        videoPath_ = path;
        StartUpload();
    }
    coverButton_->setEnabled(true);
}

void UploadDlg::DropFile(const QString& path)
{
    // The test ignores case, so "A.MP4" passes. Only the name is checked, not the content.
    if (!path.toLower().endsWith(QLatin1String(".mp4"))) {
        web_prompt::Box(this, QStringLiteral("拖入文件的格式不正确\n可以拖入的格式有:.mp4"));
        return;
    }
    if (busy_) {
        web_prompt::Box(this, kBusy);
        return;
    }
    videoPath_ = path;
    StartUpload();
}

void UploadDlg::dragEnterEvent(QDragEnterEvent* e)
{
    // Takes any dragged URL; the file type is checked at the drop, where a box can explain the
    // refusal.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void UploadDlg::dropEvent(QDropEvent* e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    // Only the first URL counts, and one that is not a local file is ignored without a message.
    if (!urls.isEmpty() && urls.first().isLocalFile())
        DropFile(urls.first().toLocalFile());
    e->acceptProposedAction();
}

// The cover upload runs on this thread, as the page's own blocking steps.
void UploadDlg::ChangeCover()
{
    bar_->setValue(0);
    percent_->setText(QStringLiteral("0%"));
    const QString picked = web_prompt::OpenFile(this, QStringLiteral("Image Files(*.jpg,*.jpg) (*.jpg *.png)"));
    if (picked.isEmpty())
        return;
    // Past this test no worker is using progress_, state_ or client_, so this thread may use them
    // for the cover.
    if (busy_) {
        web_prompt::Box(this, kBusy);
        return;
    }
    QImage picture(picked);
    if (picture.isNull()) {
        web_prompt::Box(this, QStringLiteral("所选文件不是可用的图片：") + picked);
        return;
    }
    // The store takes a JPEG under a .jpg key, whatever was chosen.
    const QString jpeg = GetTempDir() + NewGuidString() + QStringLiteral(".jpg");
    // JPEG has no alpha channel, so the picture is first converted to a format without one.
    if (!picture.convertToFormat(QImage::Format_RGB32).save(jpeg, "JPEG", 90)) {
        web_prompt::Box(this, QStringLiteral("无法转换所选图片"));
        return;
    }
    // Deletes the temporary JPEG on every return from here on, whether the upload succeeds or not.
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } cleanup{jpeg};
    progress_ = 0;
    timer_.start();
    const ApiResult sig = client_.VideoThumbSignature();
    if (sig.code != 1) {
        web_prompt::Box(this, sig.msg);
        return;
    }
    progress_ = 20;
    state_ = UploadState::Running;
    const ApiResult up = client_.UploadImageToStore(sig.GetDataString("host"), jpeg,
                                                    ApiClient::StoreFields(sig, ".jpg"), &progress_, &state_);
    state_ = UploadState::Complete;
    progress_ = 90;
    if (up.code != 1) {
        web_prompt::Box(this, up.msg);
        return;
    }
    JsonBody body;
    body.Add("filename", up.GetDataString("filename")).Add("signature", up.GetDataString("signature"));
    if (!defaultCoverName_.isEmpty())
        body.Add("oldfilename", defaultCoverName_);
    const ApiResult saved = client_.SaveVideoThumbFile(body.Text());
    if (saved.code != 1) {
        web_prompt::Box(this, saved.msg);
        return;
    }
    progress_ = 95;
    QFile::remove(CoverFile());
    HttpClient downloader;
    QImage* img = downloader.DownloadImage(saved.GetDataString("thumb_small"));
    if (!img)
        return;
    if (!img->save(CoverFile(), "JPEG"))
        web_prompt::Box(this, QStringLiteral("无法保存缩略图：") + CoverFile());
    cover_->SetImage(CoverFile());
    update();
    thumbBig_ = saved.GetDataString("thumb_big");
    thumbSmall_ = saved.GetDataString("thumb_small");
    progress_ = 100;
}

bool UploadDlg::OnWizardNext()
{
    // The details were fetched in Init. Code 101 leads to the login dialog, and leaving that
    // without logging in keeps the user on this page; other failures get one more try.
    if (details_.code != 1) {
        if (details_.code == 101) {
            web_prompt::Box(this, details_.msg);
            LoginDlg login;
            if (web_prompt::Run(&login) != LoginDlg::kLoggedIn)
                return false;
            details_ = ApiClient().UploadDetail();
        } else {
            // A passing failure at open must not block the wizard for good.
            details_ = ApiClient().UploadDetail();
            if (details_.code != 1) {
                web_prompt::Box(this, details_.msg);
                return false;
            }
        }
    }
    if (busy_) {
        web_prompt::Box(this, kBusy);
        return false;
    }
    // Only a successful Finish sets the id, so this also catches failed and stopped uploads.
    if (fileId_.isEmpty()) {
        web_prompt::Box(this, QStringLiteral("请上传文件"));
        return false;
    }
    return true;
}
