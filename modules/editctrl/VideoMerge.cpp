/*
 * Joins several recordings into one file chosen by the user. OpenFile checks each source and
 * appends it to the list, OnMerge asks for the output and stores it in output_, and Start hands
 * the list and that name to the engine. Finished shows the output label after a success, and a
 * click on it opens the folder. Start relies on output_ having been set by OnMerge.
 */
#include "VideoMerge.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include <string>
#include <vector>

#include "EditPrompt.h"
#include "ModuleFacade.h"

namespace {
const QString kTip = QStringLiteral("提示");
const QString kLimit = QStringLiteral("添加数量已经到达上限");
} // namespace

VideoMerge::VideoMerge(QWidget* parent) : Edit_Dlg(kTemplateId, parent, QStringLiteral("视频合并"))
{
    resizable = false;
    setObjectName(QStringLiteral("VideoMerge"));
}

void VideoMerge::CreateControls()
{
    Edit_Dlg::CreateControls();
    list_ =
        new SourceList(this, QStringLiteral("sources"), {QStringLiteral("序号"), QStringLiteral("视频源")}, {40, 340});
    list_->setGeometry(10, 30, 380, 200);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Each row holds a reference to a member pointer, so the loop below fills add_, remove_ and
    // merge_ directly; the connections after it depend on that.
    struct {
        QPushButton*& button;
        const char* text;
        const char* name;
        int x;
        bool enabled;
    } buttons[] = {{add_, "添加", "add", 20, true},
                   {remove_, "删除", "remove", 110, false},
                   {merge_, "开始合并", "merge", 200, false}};
    for (auto& b : buttons) {
        b.button = new QPushButton(QString::fromUtf8(b.text), this);
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setGeometry(b.x, 250, 80, 25);
        b.button->setEnabled(b.enabled);
        b.button->setAutoDefault(false);
    }
    connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(merge_, &QPushButton::clicked, this, [this] { OnMerge(); });
    connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });

    label_ = new QLabel(QStringLiteral("输出文件："), this);
    label_->setObjectName(QStringLiteral("output"));
    label_->setGeometry(20, 290, 360, 20);
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label_->setPalette(pal);
    // Clicks on the link reach the dialog.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setCursor(Qt::PointingHandCursor);
    // The label shares its place with the progress bar and stays hidden until a merge has
    // succeeded.
    label_->hide();
    ProgressBar()->setGeometry(20, 290, 300, 20);
}

void VideoMerge::Centre()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect r = s ? s->geometry() : QRect(0, 0, 400, 330);
    setGeometry(r.x() + (r.width() - 400) / 2, r.y() + (r.height() - 330) / 2, 400, 330);
    Layout();
}

QStringList VideoMerge::Sources() const
{
    return list_ ? list_->Paths() : QStringList();
}

void VideoMerge::OnAdd()
{
    // OpenFile tests the limit again; testing here spares the user choosing a file that would then
    // be refused.
    if (list_->rowCount() >= kMaxSources) {
        edit_prompt::Box(this, kLimit, kTip);
        return;
    }
    OpenFile(ChooseMp4File());
}

void VideoMerge::OpenFile(QString path)
{
    if (path.isEmpty())
        return;
    // Duplicates are turned away before the limit and the video check, so a full list still names
    // the real reason.
    if (list_->Holds(path)) {
        edit_prompt::Box(this, QStringLiteral("此文件已添加"), kTip);
        return;
    }
    const int n = list_->rowCount();
    if (n >= kMaxSources) {
        edit_prompt::Box(this, kLimit, kTip);
        return;
    }
    // The first source is checked alone; each later one is passed together with the text of the
    // first row.
    if (CheckInputVideo(path, n == 0 ? QString() : list_->item(0, 1)->text()) != 0)
        return;
    list_->Append(path, false);
    // Here n is the count before appending, so n = 1 means the second file has just arrived and
    // there is something to merge.
    if (n > 0)
        merge_->setEnabled(true);
    remove_->setEnabled(true);
}

void VideoMerge::OnRemove()
{
    // The numbers in the first column are rewritten only when a row has really gone.
    if (list_->RemoveSelected())
        list_->Renumber();
}

void VideoMerge::OnMerge()
{
    if (list_->rowCount() == 0)
        return;
    const QString out = edit_prompt::ChooseFile(true, QStringLiteral("媒体文件:mp4"), QStringLiteral("*.mp4"));
    if (out.isEmpty())
        return;
    // Writing over a source would destroy what is being merged.
    if (list_->Holds(out)) {
        edit_prompt::Box(this, QStringLiteral("输出文件不能是要合并的视频，请换一个文件名"), kTip);
        return;
    }
    output_ = out;
    // Shortening in the middle keeps the start of the path and the file name readable; the tooltip
    // carries the full path.
    label_->setText(
        label_->fontMetrics().elidedText(QStringLiteral("输出文件：") + output_, Qt::ElideMiddle, label_->width()));
    label_->setToolTip(output_);
    ProgressBar()->setValue(0);
    ProgressBar()->show();
    Start();
}

void VideoMerge::Start()
{
    // The paths are copied into standard strings, and the vector is then moved to the engine, so
    // the list itself is not shared with the job.
    std::vector<std::string> sources;
    for (const QString& s : Sources())
        sources.push_back(s.toStdString());
    add_->setEnabled(false);
    remove_->setEnabled(false);
    merge_->setEnabled(false);
    Edit_Dlg::Start();
    // An existing output is replaced by the engine only with a complete file.
    if (Modules().tavEdit_VideoMerge.Bound())
        Modules().tavEdit_VideoMerge(std::move(sources), output_.toStdString());
    else
        ShowError(QStringLiteral("视频编辑模块不可用"));
}

void VideoMerge::Finished()
{
    // Success and failure both restore the buttons and keep the list, so a failed merge can be
    // started again without adding the files anew.
    ProgressBar()->hide();
    add_->setEnabled(true);
    remove_->setEnabled(true);
    merge_->setEnabled(true);
    Edit_Dlg::Finished();
    if (!HasError()) {
        label_->show();
        edit_prompt::Box(this, QStringLiteral("视频合并已完成"), kTip);
    }
}

// The label lets mouse events through, so the hit test is done here, with the point and the
// label's geometry both in dialog coordinates. The base receives the press in either case.
void VideoMerge::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton && label_ && label_->isVisible() && !output_.isEmpty() &&
        label_->geometry().contains(pt))
        edit_prompt::OpenFolder(QFileInfo(output_).absolutePath());
    Edit_Dlg::mousePressEvent(e);
}
