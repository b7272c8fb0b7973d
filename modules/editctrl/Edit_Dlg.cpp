/*
 * Gives the editing dialogs their caption buttons, progress bar, busy state, video checks and file
 * drops. Initialise builds the controls once, called directly or from the first show, and then
 * names the window to the engine, whose progress messages WindowProc handles. Start makes the
 * dialog busy, and a done or failed message ends that through Finished or ShowError. While busy,
 * closing and drops are refused.
 */
#include "Edit_Dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>

#include <filesystem>

#include "EditPrompt.h"
#include "EditSkins.h"
#include "EditCtrlModules.h"
#include "ModuleFacade.h"
#include "ImgButton.h"
#include "PathUtil.h"
#include "EditProgress.h"
#include "SysMessages.h"
#include "VideoTrancode.h"

namespace {
std::string Utf8(const QString& s)
{
    return s.toStdString();
}

const QString kTranscodeVideo = QStringLiteral("当前视频编码格式不是标准的AVC(H264)/AAC编码 \n是否需要转码？");
} // namespace

// No owner: the dialog has its own taskbar entry.
Edit_Dlg::Edit_Dlg(int templateId, QWidget*, QString title)
    : TitleBarDlg(std::move(title), Qt::Window | Qt::FramelessWindowHint), modules_(&EditCtrlFacade()),
      templateId_(templateId)
{
    setAcceptDrops(true);
}

Edit_Dlg::~Edit_Dlg()
{
    // No report may reach a half-destroyed dialog.
    DetachHandle();
    // The wait cursor belongs to the whole application and would outlive a dialog destroyed while
    // busy.
    SetBusy(false);
}

void Edit_Dlg::Initialise()
{
    if (initialised_)
        return;
    // Set before the virtual calls, so a nested call returns at once. The controls come before
    // Centre, whose overrides may lay them out.
    initialised_ = true;
    CreateControls();
    Centre();
    NameReportWindow();
}

void Edit_Dlg::showEvent(QShowEvent* e)
{
    if (!initialised_) {
        // Controls made while the window shows need showing themselves.
        Initialise();
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                w->show();
    }
    QDialog::showEvent(e);
}

void Edit_Dlg::NameReportWindow()
{
    // An engine function that was not found is skipped, here and at the other Bound tests.
    if (Modules().tavEdit_SetCurHwnd.Bound())
        Modules().tavEdit_SetCurHwnd(Hwnd());
}

void Edit_Dlg::CreateControls()
{
    closeButton_ = new ImgButton(this, kCloseId);
    minButton_ = new ImgButton(this, kMinId);
    maxButton_ = new ImgButton(this, kMaxId);
    for (ImgButton* b : {closeButton_, minButton_, maxButton_})
        b->setGeometry(0, 0, 1, 1);
    closeButton_->SetImages(EditSkinPath("Close.bmp"), {}, {});
    minButton_->SetImages(EditSkinPath("Min.bmp"), {}, {});
    maxButton_->SetImages(EditSkinPath("Max.bmp"), EditSkinPath("Normal.bmp"), {});
    connect(closeButton_, &QAbstractButton::clicked, this, [this] { Close(); });
    connect(minButton_, &QAbstractButton::clicked, this, [this] { Minimise(); });
    connect(maxButton_, &QAbstractButton::clicked, this, [this] { ToggleMaximise(); });
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setGeometry(0, 0, 1, 1);
    progress_->hide();
    // Gives the caption buttons their real places; the 1 x 1 geometry above only holds until the
    // pictures are set.
    Layout();
}

// With a width of 800 and buttons 30 wide, close lies at 765, maximise at 735 and minimise at 705.
// When not resizable, minimise takes 735, the place of the hidden maximise button.
Edit_Dlg::CaptionPlaces Edit_Dlg::PlaceCaptionButtons(int w, QSize b, bool resizable)
{
    CaptionPlaces c;
    c.close = QPoint(w - b.width() - 5, 3);
    c.maximise = QPoint(w - 2 * b.width() - 5, 3);
    c.minimise = QPoint(w - (resizable ? 3 : 2) * b.width() - 5, 3);
    return c;
}

void Edit_Dlg::Layout()
{
    // A resize can come before CreateControls has made the buttons.
    if (!closeButton_)
        return;
    // A missing picture leaves the buttons blank and 0 x 0.
    const QSize b = closeButton_->Image().size();
    const CaptionPlaces c = PlaceCaptionButtons(width(), b, resizable);
    closeButton_->setGeometry(QRect(c.close, b));
    minButton_->setGeometry(QRect(c.minimise, b));
    maxButton_->setGeometry(QRect(c.maximise, b));
    maxButton_->setVisible(resizable);
    update();
}

void Edit_Dlg::Close()
{
    if (busy) {
        edit_prompt::Box(this, QStringLiteral("编辑正在处理中"), QStringLiteral("提示"));
        return;
    }
    if (Modules().tavEdit_Stop.Bound())
        Modules().tavEdit_Stop();
    // Must be set before done, so that a close event from there on is let through instead of
    // leading back here.
    closing_ = true;
    done(1);
}

void Edit_Dlg::Minimise()
{
    showMinimized();
}

void Edit_Dlg::Maximise()
{
    // Fills the available area by geometry rather than by a window state, so desktop panels stay
    // uncovered.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        setGeometry(s->availableGeometry());
    Layout();
}

void Edit_Dlg::Centre() {}

void Edit_Dlg::OpenFile(QString) {}

void Edit_Dlg::ToggleMaximise()
{
    if (maxButton_->state == 0) {
        Maximise();
        maxButton_->SetImage(maxButton_->Path(1));
        maxButton_->state = 1;
    } else {
        // The geometry from before maximising is not stored; going back relies on the Centre
        // override to set the normal size and place.
        Centre();
        maxButton_->SetImage(maxButton_->Path(0));
        maxButton_->state = 0;
    }
}

// Returns 0 when the video can be used, and then path may name a transcoded file instead of the
// one given. Other results mean it cannot be used as it is; except for an empty path, the user has
// been told or asked by then.
int Edit_Dlg::CheckInputVideo(QString& path, QString reference)
{
    if (path.isEmpty())
        return -2;
    // The path keeps its letters: on this system another case names
    // another file. Only the extension is compared without case.
    const QString ext = QFileInfo(path).suffix().toLower();
    int result = 0;
    QString question;
    if (ext == QLatin1String("mp4")) {
        auto& check = Modules().tavEdit_CheckVideoCodec;
        // A missing check function counts as 2, the same as a reference that cannot be opened.
        result = check.Bound() ? check(Utf8(path), Utf8(reference)) : 2;
        if (result == -1)
            question = kTranscodeVideo;
        else if (result == -2)
            question = QStringLiteral("当前视频分辨率/帧率不一致 \n是否需要转码？");
        else if (result == -3)
            question = QStringLiteral("当前音频采样频率等信息不一致，\n是否需要转码？");
        else if (result == 1)
            edit_prompt::Box(this, QStringLiteral("无法打开这个视频文件:\n%1").arg(path), QStringLiteral("提示"));
        else if (result == 2 && reference.isEmpty())
            edit_prompt::Box(this, QStringLiteral("缺少参考视频 sample/tavEdit/sample.mp4，程序安装不完整，请重新安装"),
                             QStringLiteral("提示"));
        else if (result == 2)
            edit_prompt::Box(this, QStringLiteral("无法打开第一个视频文件:\n%1").arg(reference),
                             QStringLiteral("提示"));
    } else if (ext == QLatin1String("avi") || ext == QLatin1String("rmvb") || ext == QLatin1String("wmv") ||
               ext == QLatin1String("mkv") || ext == QLatin1String("mpg") || ext == QLatin1String("flv") ||
               ext == QLatin1String("mov")) {
        // These containers are offered for transcoding by extension alone, without asking the
        // engine.
        result = -1;
        question = kTranscodeVideo;
    } else {
        edit_prompt::Box(this, QStringLiteral("请拖入标准的视频文件\n支持的格式有:avi,rmvb,wmv,mkv,mpg,flv,mov"),
                         QStringLiteral("提示"));
        result = -3;
    }
    // A question is set only where transcoding can help. After a No, the negative result and the
    // path stay as they are.
    if (!question.isEmpty() && edit_prompt::Box(this, question, QStringLiteral("提示"),
                                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        // The transcode tool, preset with this video and the format needed:
        // the reference's size and rate, or the video's own.
        VideoInfo ref;
        // Channels and sample rate for the case without a reference; the engine overwrites ref
        // when there is one to read.
        ref.channels = 2;
        ref.sampleRate = 22050;
        if (!reference.isEmpty())
            if (Modules().tavEdit_GetVideoInfo.Bound())
                Modules().tavEdit_GetVideoInfo(Utf8(reference), &ref);
        // Remembered so that a dialog that was not on screen before is not shown afterwards.
        const bool wasVisible = isVisible();
        hide();
        VideoTrancode transcode;
        // The tool gets this dialog's modules and its preset before Initialise builds its
        // controls.
        transcode.UseModules(Modules());
        transcode.Preset(path, static_cast<int>(ref.width), static_cast<int>(ref.height), ref.fps, ref.channels,
                         ref.sampleRate);
        transcode.Initialise();
        transcode.exec();
        // Any other mode leaves path and the failing result untouched.
        if (transcode.Mode() == 1) {
            path = transcode.OutputPath();
            result = 0;
        }
        if (wasVisible)
            show();
    }
    // Another window may have been named to the engine meanwhile; without this, later reports
    // could miss this dialog.
    NameReportWindow();
    return result;
}

// False only for a video the engine reads, with a width above 0, that has no channels. A missing
// engine function lets the video pass.
bool Edit_Dlg::CheckHasSound(const QString& path)
{
    auto& get = Modules().tavEdit_GetVideoInfo;
    if (!get.Bound())
        return true;
    VideoInfo info;
    get(Utf8(path), &info);
    if (info.width <= 0 || info.channels > 0)
        return true; // not a video the engine reads: the input check says so
    edit_prompt::Box(this, QStringLiteral("这个视频没有声音，无法处理它的声音：\n%1").arg(path),
                     QStringLiteral("提示"));
    return false;
}

void Edit_Dlg::SetBusy(bool on)
{
    busy = on;
    // Override cursors stack in Qt. The flag keeps one push for one pop, so calling this twice
    // with true still needs only one false.
    if (on && !waitCursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor_ = true;
    } else if (!on && waitCursor_) {
        QApplication::restoreOverrideCursor();
        waitCursor_ = false;
    }
}

void Edit_Dlg::Start()
{
    error = false;
    SetBusy(true);
}

void Edit_Dlg::Finished()
{
    SetBusy(false);
}

void Edit_Dlg::SetProgress(int percent)
{
    // A hidden bar ignores reports, so a dialog that wants progress must show it first.
    if (progress_ && progress_->isVisible())
        progress_->setValue(percent);
}

void Edit_Dlg::ShowError(QString text)
{
    // The error mark stays until the next Start. Finished comes after the box, so the dialog still
    // counts as busy while the message is open.
    error = true;
    edit_prompt::Box(this, text, QStringLiteral("异常"));
    Finished();
}

plat::LRESULT Edit_Dlg::WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp)
{
    if (msg != WM_EDIT_PROGRESS)
        return 0;
    // The meaning of lp depends on wp: a percentage here, a result code for kDone where 0 is
    // success, and a text pointer for kFailed.
    if (wp == tav_edit::kPercent) {
        SetProgress(static_cast<int>(lp));
    } else if (wp == tav_edit::kDone) {
        if (lp == 0)
            Finished();
        else
            ShowError(QStringLiteral("处理失败，没有写出输出文件。\n请检查视频文件和保存位置后再试。"));
    } else if (wp == tav_edit::kFailed) {
        // A text from a sender in this process, valid for this call.
        const char* text = reinterpret_cast<const char*>(lp);
        // The text is copied into a QString before the box opens; a null pointer gives an empty
        // message.
        ShowError(text ? QString::fromUtf8(text) : QString());
    }
    return 0;
}

QString Edit_Dlg::MakeOutputName(const QString& source, const QString& suffix)
{
    namespace fs = std::filesystem;
    // Only the last extension is split off: /v/a.b.mp4 with the suffix _cut becomes
    // /v/a.b_cut.mp4, in the same folder.
    const fs::path p(Utf8(source));
    const fs::path out = p.parent_path() / (p.stem().string() + Utf8(suffix) + p.extension().string());
    return QString::fromStdString(out.string());
}

QString Edit_Dlg::FreeOutputName(const QString& source, const QString& suffix)
{
    return FreeFileName(MakeOutputName(source, suffix));
}

QString Edit_Dlg::DoneText(const QString& done, const QStringList& written)
{
    return written.isEmpty() ? done : done + QLatin1Char('\n') + written.join(QLatin1Char('\n'));
}

QString Edit_Dlg::ChooseMp4File()
{
    return edit_prompt::ChooseFile(false, QStringLiteral("媒体文件:mp4"), QStringLiteral("*.mp4"));
}

void Edit_Dlg::closeEvent(QCloseEvent* e)
{
    if (closing_) {
        QDialog::closeEvent(e);
        return;
    }
    // A close from the window manager takes the close button's way.
    e->ignore();
    Close();
}

void Edit_Dlg::dragEnterEvent(QDragEnterEvent* e)
{
    // Only the first URL is looked at; it must be a local file, whatever follows it.
    if (!busy && dropAllowed && e->mimeData()->hasUrls() && !e->mimeData()->urls().isEmpty() &&
        e->mimeData()->urls().first().isLocalFile())
        e->acceptProposedAction();
    else
        e->ignore();
}

void Edit_Dlg::dropEvent(QDropEvent* e)
{
    // Tested again because the dialog may have become busy between the drag's entry and the drop.
    if (busy || !dropAllowed || !e->mimeData()->hasUrls()) {
        e->ignore();
        return;
    }
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // Further dropped files are ignored. The base OpenFile does nothing, so a dialog that takes
    // drops must override it.
    OpenFile(urls.first().toLocalFile());
}
