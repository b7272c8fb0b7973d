/*
 * Cuts a recording at the marks set in the player pane and reports the pieces found afterwards.
 * The cut function gets a folder instead of file names, so Start records the matching pieces
 * already there and Finished takes those that were not among them as the result.
 */
#include "VideoCut.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <filesystem>
#include <vector>

#include "Edit_Player.h"
#include "ModuleFacade.h"

VideoCut::VideoCut(QWidget*)
    : VideoMarkDlg(kTemplateId, QStringLiteral("视频切分"), QSize(850, 490), 0,
                   {QStringLiteral("标记"), QStringLiteral("开始切分"), QStringLiteral("视频切分已完成")})
{
    setObjectName(QStringLiteral("VideoCut"));
}

QString VideoCut::OutputFolder(const QString& source)
{
    const std::filesystem::path folder = std::filesystem::path(source.toStdString()).parent_path();
    if (folder.empty())
        return {};
    // Joining an empty name adds the closing separator: "/a/b.mp4" gives "/a/". A bare file name
    // has no folder and gives an empty text.
    return QString::fromStdString((folder / "").string());
}

QStringList VideoCut::Pieces() const
{
    const QString folder = OutputFolder(Source());
    if (folder.isEmpty())
        return {};
    const QString stem = QFileInfo(Source()).completeBaseName();
    QStringList out;
    // Only the names the engine gives; no pattern is made of the stem.
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        if (f.fileName().startsWith(stem + QStringLiteral("_切分_")) && f.suffix() == QLatin1String("mp4"))
            out << f.filePath();
    return out;
}

void VideoCut::Finished()
{
    // The engine numbers the pieces itself: the new names are the ones found.
    if (!HasError())
        for (const QString& p : Pieces())
            if (!before_.contains(p))
                written_ << p;
    // Comes last, so that written_ is filled before the base class finishes the job.
    VideoMarkDlg::Finished();
}

void VideoCut::OnPlay()
{
    Pane()->setEnabled(true);
    // The button's text is the play state: it names the action the next click performs.
    if (Button(2)->text() == QStringLiteral("播放")) {
        Pane()->Resume();
        Button(2)->setText(QStringLiteral("暂停"));
    } else {
        Pane()->Pause();
        Button(2)->setText(QStringLiteral("播放"));
    }
}

void VideoCut::FollowMarks()
{
    const bool any = MarkCount() > 0;
    Button(6)->setEnabled(any);
    Button(7)->setEnabled(any);
}

void VideoCut::Start()
{
    std::vector<int> points;
    Pane()->GetMarks(&points);
    auto& cut = Modules().tavEdit_VideoCut;
    if (!BeginJob(cut.Bound()))
        return;
    // Must be taken before the cut begins, or new pieces would count as old ones.
    before_ = Pieces();
    written_.clear();
    cut(Source().toStdString(), std::move(points), OutputFolder(Source()).toStdString());
}
