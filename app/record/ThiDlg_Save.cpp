/*
 * Takes a fresh recording through its last step. The constructor builds the widgets with the
 * buttons disabled and starts the edit job, whose WM_EDIT_PROGRESS messages come in through
 * WindowProc and drive the bar. The done message settles finished and jobFailed once, and from
 * then on SourceFile decides which file the buttons preview or copy. A button either ends the
 * dialog with a result code or, after a cancelled or failed save, leaves it open.
 */
#include "ThiDlg_Save.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "ConfigSection.h"
#include "CopyReplacing.h"
#include "ModuleFacade.h"
#include "FileDialogs.h"
#include "LogWriter.h"
#include "PathUtil.h"
#include "RecordPrompt.h"
#include "Skin.h"
#include "EditProgress.h"
#include "SysMessages.h"

namespace {
// WindowProc looks messages up here, so a new engine message needs an entry as well as a handler.
const plat::MsgEntry<ThiDlg_Save> kMessageMap[] = {
    {WM_EDIT_PROGRESS, &ThiDlg_Save::OnEditProgress},
};
} // namespace

ThiDlg_Save::ThiDlg_Save(ModuleFacade& modules, QString recorded)
    : B_Dlg(nullptr, QStringLiteral("录课保存")), recordedFile(std::move(recorded)), modules_(modules)
{
    setWindowFlag(Qt::Tool, false);
    // Without a skin the dialog still works, only with no picture and no close button set.
    if (pThiDlgSkin)
        background = QImage(pThiDlgSkin->Save_Bg);
    QScreen* s = QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1920, 1080);
    // Half of 420 x 280 is taken off the centre: on a 1920 x 1080 screen at 0, 0 the centre is
    // (959, 539) and the corner lands at (749, 399).
    MoveWindow(screen.center().x() - 210, screen.center().y() - 140, 420, 280, false);
    if (pThiDlgSkin)
        ShowCloseButton(pThiDlgSkin->TitleClose);
    text_ = new QLabel(QStringLiteral("后期处理中"), this);
    text_->setGeometry(13, 32, 70, 20);
    bar_ = new QProgressBar(this);
    bar_->setGeometry(90, 30, 315, 20);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    const char16_t* names[] = {u"预览视频", u"上传分享", u"本地保存", u"放弃保存"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf16(names[i]), this);
        // The left edges are 13, 117, 221 and 325, so the last button ends at 405, where the bar
        // ends too.
        b->setGeometry(13 + 104 * i, 230, 80, 37);
        b->setEnabled(false);
        // The captured index 0 to 3 becomes the id 1 to 4 that OnButton switches on and Button()
        // takes.
        connect(b, &QPushButton::clicked, this, [this, i]() { OnButton(i + 1); });
        buttons_[i] = b;
    }
    // Comes last because the job's messages write to the bar, the label and the buttons, which
    // must exist by then.
    StartJob();
}

ThiDlg_Save::~ThiDlg_Save()
{
    DetachHandle();
}

void ThiDlg_Save::StartJob()
{
    processedFile = GetTempDir() + NewGuidString() + QStringLiteral(".mp4");
    // A missing key and a value outside 1 to 100 both reach the engine as -1; 0 and 101 do, 100 is
    // passed on as it is.
    int volume = RecordSection.ReadInt(QStringLiteral("audio_volume"), -1);
    // Beyond the panel's slider the key counts as missing.
    if (volume < 1 || volume > 100)
        volume = -1;
    if (!modules_.tavEdit_SetCurHwnd.Bound() || !modules_.tavEdit_VideoAudioZoom.Bound()) {
        // A nonzero code sends the missing engine down the same failure path as a failed job, and
        // posting it lets the constructor finish before the box opens.
        PostMessage(Hwnd(), WM_EDIT_PROGRESS, tav_edit::kDone, 1);
        return;
    }
    // The window is named before the job starts, so that its progress has a receiver from the
    // first message.
    modules_.tavEdit_SetCurHwnd(Hwnd());
    modules_.tavEdit_VideoAudioZoom(recordedFile.toStdString(), volume, processedFile.toStdString());
}

plat::LRESULT ThiDlg_Save::WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp)
{
    plat::LRESULT result = 0;
    plat::DispatchMessage(this, kMessageMap, msg, wp, lp, &result);
    return result;
}

plat::LRESULT ThiDlg_Save::OnEditProgress(plat::WPARAM wp, plat::LPARAM lp)
{
    // After the done message a late percentage cannot pull the bar back and a second done cannot
    // open the box again.
    if (finished)
        return 0;
    if (wp == tav_edit::kPercent) {
        bar_->setValue(static_cast<int>(lp));
    } else if (wp == tav_edit::kDone) {
        // Set before the box below, since messages may still arrive while that is open.
        finished = true;
        // A job that reports success but left no file failed all the same.
        jobFailed = lp != 0 || !QFileInfo(processedFile).isFile();
        bar_->setValue(100);
        if (jobFailed) {
            WriteLog("record:volume job failed, the recording is kept as it is");
            text_->setText(QStringLiteral("处理失败"));
            // With jobFailed set SourceFile returns the recording itself; if that is missing too,
            // discarding is the only choice left.
            const bool haveRecording = QFileInfo(recordedFile).isFile();
            buttons_[0]->setEnabled(haveRecording);
            buttons_[1]->setEnabled(haveRecording);
            buttons_[2]->setEnabled(haveRecording);
            buttons_[3]->setEnabled(true);
            record_prompt::Box(this,
                               haveRecording ? QStringLiteral("后期处理失败，将保存原始录制文件")
                                             : QStringLiteral("后期处理失败，录制文件不存在"),
                               QStringLiteral("提示"));
        } else {
            text_->setText(QStringLiteral("处理完成"));
            for (QPushButton* b : buttons_)
                b->setEnabled(true);
        }
    }
    return 0;
}

void ThiDlg_Save::OnButton(int id)
{
    switch (id) {
    case 1:
        Preview();
        break;
    case 2:
        // A false from SaveAs keeps the dialog open for another try or another button.
        if (SaveAs())
            done(kUploadResult);
        break;
    case 3:
        if (SaveAs())
            done(QDialog::Accepted);
        break;
    case 4:
        CloseDlg();
        break;
    default:
        break;
    }
}

void ThiDlg_Save::Preview()
{
    const QString file = SourceFile();
    if (QFileInfo(file).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    else
        record_prompt::Box(this, QStringLiteral("文件不存在"), QStringLiteral("提示"));
}

bool ThiDlg_Save::SaveAs()
{
    // The file dialog may change the working directory of the whole process, so it is put back
    // before any of the returns below.
    const QString keep = QDir::currentPath();
    const QString chosen = SaveFileDlg(QStringLiteral("MP4 Files"), QStringLiteral("*.mp4"), QStringLiteral("另存为"));
    QDir::setCurrent(keep);
    if (chosen.isEmpty())
        return false;
    // Set ahead of the checks, so the path counts only when SaveAs returned true.
    savedFile = chosen;
    // Case does not matter: LESSON.MP4 passes, while lesson.avi ends here without a copy or a
    // message.
    if (!savedFile.right(3).toLower().endsWith(QStringLiteral("mp4")))
        return false;
    // An existing file is replaced only once the copy is complete.
    const bool ok = CopyReplacing(SourceFile(), savedFile);
    if (!ok) {
        record_prompt::Box(this, QStringLiteral("另存为失败"), QString());
        return false;
    }
    return true;
}

void ThiDlg_Save::CloseDlg()
{
    if (record_prompt::Box(this, QStringLiteral("录制文件未保存，是否继续退出"), QStringLiteral("提示"),
                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        done(QDialog::Rejected);
}

void ThiDlg_Save::paintEvent(QPaintEvent* e)
{
    // The base class paints first, otherwise it would cover the picture, which sits between the
    // bar and the button row at 230.
    B_Dlg::paintEvent(e);
    if (background.isNull())
        return;
    QPainter p(this);
    p.drawImage(12, 66, background);
}
