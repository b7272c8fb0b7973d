// The teacher's way to a merged recording under a real X display: the
// toolbar's editing button, the merge tool, two recordings added with the
// add button and the file dialog, a merge into a new file with the real
// engine, the finished box, the blue path, close; the toolbar comes back.
// Everything a person would do is done with XTest from a second client.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "A_Dlg.h"
#include "CtavDlg.h"
#include "EditTestUtil.h"
#include "ExModule.h"
#include "ImgButton.h"
#include "LogWriter.h"
#include "PathUtil.h"
#include "ToolbarIds.h"
#include "Skin.h"
#include "SysMessages.h"
#include "ToolbarX11.h"

namespace {

// Takes the URLs the dialog asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

QWidget* TopLevel(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

} // namespace

TEST(MergeFromToolbarX11, TeacherMergesTwoRecordings)
{
    const auto app = StartOnDisplay(QStringLiteral("editctrl_x11.log"));
    ASSERT_TRUE(app) << "needs an X display";
    // Two recordings in a folder of the test's own.
    const QString dir = FreshFolder(QStringLiteral("lesson"));
    ASSERT_FALSE(dir.isEmpty());
    const QString a = dir + "part1.mp4", b = dir + "part2.mp4", out = dir + "whole.mp4";
    const edittest::ClipSpec first{.width = 640, .height = 480, .rate = 25, .seconds = 4, .picture = "testsrc2"};
    edittest::ClipSpec second = first;
    second.seconds = 3;
    second.frequency = 660;
    ASSERT_TRUE(edittest::MakeClip(a.toStdString(), first));
    ASSERT_TRUE(edittest::MakeClip(b.toStdString(), second));

    ASSERT_TRUE(LoadEditModules());
    UrlCatcher opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    ShownToolbar bar;
    ASSERT_EQ(bar.Show(), "");
    CtavDlg& toolbar = bar.toolbar;

    // What the teacher sees while it happens, watched from the program's side.
    std::atomic<bool> panelSeen{false};
    bool toolbarHidden = false, progressSeen = false;
    QString finishedText;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (toolbar.PanelWindow(Panel::Edit)->isVisible())
            panelSeen = true;
        toolbarHidden = toolbarHidden || !toolbar.isVisible();
        if (QWidget* merge = TopLevel(QStringLiteral("视频合并")))
            if (auto* bar = merge->findChild<QProgressBar*>(QStringLiteral("progress")); bar && bar->isVisible())
                progressSeen = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                finishedText = box->text();
    });
    watch.start(10);

    const std::string shots = GetExeDirA();
    const std::string failure = RunTeacher(
        [&](Hands& h) -> std::string {
            h.Click(bar.editAt);
            if (!test_support::WaitFor([&] { return panelSeen.load(); }))
                return "no editing panel";
            // The editing panel's merge entry.
            plat::PostMessage(bar.window, WM_TOOL_PANEL, 1, 4);
            const Window merge = h.WaitFor("视频合并");
            if (!merge)
                return "no merge dialog";
            const QPoint o = h.Origin(merge);
            for (const QString& clip : {a, b}) {
                h.Click(o + QPoint(60, 262)); // 添加
                if (!h.ChooseFile("媒体文件:mp4", clip.toStdString()))
                    return "no file dialog, or it stays";
                h.Handled();
            }
            h.Shot(QString::fromStdString(shots + "merge_added.png"));
            h.Click(o + QPoint(240, 262)); // 开始合并
            if (!h.ChooseFile("媒体文件:mp4", out.toStdString()))
                return "no save dialog, or it stays";
            const Window box = h.WaitFor("提示", 120000);
            if (!box)
                return "no finished box";
            h.Shot(QString::fromStdString(shots + "merge_finished.png"));
            h.Focus(box);
            h.Key(XK_Return);
            if (!h.WaitGone("提示"))
                return "box stays";
            h.Click(o + QPoint(120, 300)); // the blue path
            h.Shot(QString::fromStdString(shots + "merge_link.png"));
            h.Click(o + QPoint(400 - 5 - 10, 3 + 8)); // close
            if (!h.WaitGone("视频合并"))
                return "merge dialog stays";
            return {};
        },
        240000);
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_TRUE(WaitUntil([&] { return toolbar.isVisible(); }, 5000)) << "the toolbar comes back";
    watch.stop();
    EXPECT_TRUE(panelSeen);
    EXPECT_TRUE(toolbarHidden);
    EXPECT_TRUE(progressSeen);
    EXPECT_EQ(finishedText, QStringLiteral("视频合并已完成"));
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(QDir::cleanPath(dir)));

    // Frames and durations are the sums; H.264 and AAC.
    EXPECT_EQ(Probe(out, "stream=codec_name,nb_frames", "v:0"), QStringLiteral("h264,175"));
    EXPECT_EQ(Probe(out, "stream=codec_name", "a:0"), QStringLiteral("aac"));
    EXPECT_NEAR(Probe(out, "stream=duration", "v:0").toDouble(), 7.0, 0.05);
    EXPECT_NEAR(Probe(out, "stream=duration", "a:0").toDouble(), 7.0, 0.1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    theExModule.tavEditCtrlLoad.Unload();
    theExModule.tavEditLoad.Unload();
}

#include "MergeFromToolbarX11.moc"
