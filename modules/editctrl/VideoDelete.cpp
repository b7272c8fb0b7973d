/*
 * Removes marked regions from a recording by way of the mark dialog it derives from. The base
 * handles loading, marks and completion; this class supplies the button states in FollowMarks and
 * the engine call in Start, which passes the source, the marks and a free output name.
 */
#include "VideoDelete.h"

#include <QPushButton>

#include <vector>

#include "Edit_Player.h"
#include "ModuleFacade.h"

VideoDelete::VideoDelete(QWidget*)
    : VideoMarkDlg(kTemplateId, QStringLiteral("视频删除"), QSize(842, 518), 2,
                   {QStringLiteral("标记头"), QStringLiteral("开始删除"), QStringLiteral("视频删除已完成")})
{
    setObjectName(QStringLiteral("VideoDelete"));
}

void VideoDelete::OpenFile(QString path)
{
    // The play button keeps its state while the file loads.
    const bool play = Button(2)->isEnabled();
    VideoMarkDlg::OpenFile(path);
    // The base call switches the buttons off only for a path it accepts; after a refusal nothing
    // loads and there is no state to put back.
    if (Pane()->loading)
        Button(2)->setEnabled(play);
}

void VideoDelete::OnPlay()
{
    if (Button(2)->text() == QStringLiteral("播放")) {
        Pane()->Play(0);
        Button(2)->setText(QStringLiteral("暂停"));
    } else {
        Pane()->setEnabled(true);
        Pane()->Pause();
        Button(2)->setText(QStringLiteral("播放"));
    }
}

void VideoDelete::FollowMarks()
{
    const int n = MarkCount();
    Button(5)->setText(n % 2 == 0 ? QStringLiteral("标记头") : QStringLiteral("标记尾"));
    Button(6)->setEnabled(n > 0);
    Button(7)->setEnabled(n >= 2);
}

void VideoDelete::Start()
{
    std::vector<int> keep;
    Pane()->GetMarks(&keep);
    auto& erase = Modules().tavEdit_VideoDelete;
    if (!BeginJob(erase.Bound()))
        return;
    // Reached only once BeginJob has accepted, so a refused job leaves written_ as it was.
    const QString output = FreeOutputName(Source(), QStringLiteral("_删除"));
    written_ = QStringList{output};
    erase(Source().toStdString(), std::move(keep), output.toStdString());
}
