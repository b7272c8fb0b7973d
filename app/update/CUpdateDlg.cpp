/*
 * Fetches the update description, decides whether it names a newer version, and shows the offer in
 * a frameless dialog. The static check needs no dialog object and hands its result over in an
 * UpdateInfo; a dialog then gets that through SetInfo before it is run. The dialog's result
 * carries the user's decision: Accepted means the download address was opened, Rejected covers
 * both a refusal and a failed opening.
 */
#include "CUpdateDlg.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "ConfigSection.h"
#include "HttpClient.h"
#include "ImgButton.h"
#include "LogWriter.h"
#include "RecordPrompt.h"
#include "PathUtil.h"

namespace {
constexpr long kMaxDescriptionBytes = 64 * 1024;
constexpr int kDownloadId = 1021;
constexpr int kNextId = 1023;

bool OpenWithDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
} // namespace

std::function<bool(const QUrl&)> CUpdateDlg::UrlOpener = &OpenWithDesktop;
QString CUpdateDlg::PictureDir;

bool CUpdateDlg::CheckVersion(UpdateInfo* info, const std::atomic<bool>* abort)
{
    *info = UpdateInfo{};
    // Each early return below leaves info empty, because it was reset first and is filled only
    // once a newer version is confirmed.
    const QString address = SoftSection.ReadString(QStringLiteral("UpdateUrl")).trimmed();
    if (address.isEmpty()) {
        WriteLog("update: no UpdateUrl set, no check");
        return false;
    }
    if (!address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        WriteLog("update: UpdateUrl is not an https address, no check");
        return false;
    }
    HttpClient client;
    std::string body;
    QString error;
    // The byte limit bounds what a server can make the program hold, and abort lets another thread
    // cut the request short.
    if (!client.Get(address, kMaxDescriptionBytes, &body, &error, abort)) {
        WriteLog(("update: check failed: " + error.toStdString()).c_str());
        return false;
    }
    const UpdateInfo remote = ParseUpdateDescription(QByteArray::fromStdString(body));
    if (!IsNewerVersion(SoftSection.GetVersion(), remote.version))
        return false;
    *info = remote;
    return true;
}

CUpdateDlg::CUpdateDlg(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("软件更新"));
    next_ = new ImgButton(this, kNextId);
    update_ = new ImgButton(this, kDownloadId);
    connect(next_, &QAbstractButton::clicked, this, &CUpdateDlg::OnNext);
    connect(update_, &QAbstractButton::clicked, this, &CUpdateDlg::OnDownload);
    const QString dir = PictureDir.isEmpty() ? GetExeDir() + QStringLiteral("res/update/") : PictureDir;
    background_ = QImage(dir + QStringLiteral("01bg.bmp"));
    next_->SetImages(dir + QStringLiteral("next.bmp"), QString(), QString());
    update_->SetImages(dir + QStringLiteral("update.bmp"), QString(), QString());
    // Without the background picture the dialog still gets a usable size, and paintEvent fills it
    // with white.
    const QSize size = background_.isNull() ? QSize(400, 250) : background_.size();
    const int w = size.width(), h = size.height();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1920, 1080);
    // A quarter of the spare height goes above the dialog: 250 high on a 1080 screen gives a top
    // of (1080 - 250) / 4 = 207.
    setGeometry((screenSize.width() - w) / 2, (screenSize.height() - h) / 4, w, h);
    const QSize b = update_->Image().size();
    const QSize n = next_->Image().size();
    // Both buttons are placed from the right edge by their picture sizes. With equal widths b,
    // this one ends at w - b - 100 and the other starts at w - b - 70, which leaves 30 pixels
    // between them.
    update_->setGeometry(w - 2 * b.width() - 100, h - b.height() - 40, b.width(), b.height());
    next_->setGeometry(w - n.width() - 70, h - n.height() - 40, n.width(), n.height());
}

void CUpdateDlg::SetInfo(const UpdateInfo& info)
{
    DescLines = info.descLines;
    DownloadUrl = info.url;
    update();
}

ImgButton* CUpdateDlg::Button(int id) const
{
    return id == kDownloadId ? update_ : id == kNextId ? next_ : nullptr;
}

void CUpdateDlg::OnDownload()
{
    // Only an https address is opened, and the program ends only when it was.
    const QString address = DownloadUrl.trimmed();
    // The tests run left to right, so the opener is called only if it is set and the address has
    // passed. A missing address arrives as a single space, is trimmed to nothing and ends in the
    // message below.
    if (IsOpenableUpdateUrl(address) && UrlOpener && UrlOpener(QUrl(address, QUrl::StrictMode))) {
        accept();
        return;
    }
    WriteLog(("update: download address not opened: " + address.left(200).toStdString()).c_str());
    record_prompt::Box(this, QStringLiteral("无法打开下载地址，请稍后再试。"), QStringLiteral("提示"));
    reject();
}

void CUpdateDlg::OnNext()
{
    reject();
}

void CUpdateDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    if (!background_.isNull())
        p.drawImage(rect(), background_);
    else
        p.fillRect(rect(), Qt::white);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    p.setFont(font);
    // The text area scales with the window: at 400 by 250 it starts at (172, 100) and is 208 wide.
    // Each description line gets a 20-pixel band.
    QRect line(int(0.43 * w), int(0.4 * h), int(0.95 * w) - int(0.43 * w), 20);
    for (const QString& text : DescLines) {
        p.drawText(line, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        line.translate(0, 20);
    }
}
