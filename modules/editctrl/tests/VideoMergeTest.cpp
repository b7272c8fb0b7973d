/*
 * Drives the merge dialog through its own buttons, file drops and mouse events, while a Prompts
 * object answers the file dialogs and records the message boxes. A test queues a path in
 * prompts.files, clicks, and then reads the list, the boxes and the opened URLs. The source clips
 * are made once and shared by the tests, so a test that deletes a source must work on its own
 * copies. A merge can outlast the click that starts it, which is why results are read after
 * IsBusy() has turned false.
 */
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "EditCtrlTestUtil.h"
#include "ImgButton.h"
#include "EditTestUtil.h"
#include "VideoMerge.h"

using namespace editctrltest;
namespace fs = std::filesystem;

namespace {

struct MergeClips {
    QString dir;
    QStringList clips; // ten copies of one 160x120 2-s clip under awkward names
    bool ok = false;
};

// The function-local static runs the lambda on the first call and keeps its result for the whole
// process, so one clip is made and the other nine are file copies. clips[i] carries the number i +
// 1: c[0] is "-片段 1.mp4". The loop stops at the first failed copy, and SetUp() then fails on ok.
const MergeClips& Clips()
{
    static MergeClips c = [] {
        MergeClips c;
        const std::string dir = edittest::MakeTempDir() + "/课 \"1\" %d";
        fs::create_directories(dir);
        c.dir = QString::fromStdString(dir);
        const std::string first = dir + "/-片段 1.mp4";
        c.ok = edittest::MakeClip(first);
        c.clips << QString::fromStdString(first);
        for (int i = 2; c.ok && i <= 10; ++i) {
            const std::string copy = dir + "/-片段 " + std::to_string(i) + ".mp4";
            // With an error_code, copy_file reports a failure by returning false instead of
            // throwing out of the static's initialiser. A target that already exists is a failure
            // too, as no overwrite option is given.
            std::error_code ec;
            c.ok = fs::copy_file(first, copy, ec);
            c.clips << QString::fromStdString(copy);
        }
        return c;
    }();
    return c;
}

// gtest builds a new fixture for each test, so dialog and Prompts start fresh. Members are
// constructed in the order they are declared; moving dlg above ready would create a widget before
// SetupDialogs() has run.
class VideoMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ready);
        ASSERT_TRUE(Clips().ok);
        dlg.show();
    }
    QStringList Numbers() const
    {
        QStringList n;
        for (int i = 0; i < dlg.List()->rowCount(); ++i)
            n << dlg.List()->item(i, 0)->text();
        return n;
    }
    // The answer is queued first because the click asks for the file before it returns. An empty
    // path stands for a cancelled dialog.
    void Add(const QString& path)
    {
        prompts.files << path;
        dlg.AddButton()->click();
    }
    // Starts the merge into out and waits for the job's end.
    void Merge(const QString& out)
    {
        // Taken before the click, so that the last check proves this job raised a box of its own.
        // Callers then read the outcome from prompts.boxes.
        const int before = prompts.boxes.size();
        prompts.files << out;
        dlg.MergeButton()->click();
        EXPECT_TRUE(WaitUntil([&] { return !dlg.IsBusy(); }, 120000));
        EXPECT_GT(prompts.boxes.size(), before);
    }
    bool ready = SetupDialogs(); // the application before the dialog
    Prompts prompts;
    VideoMerge dlg;
};

// Sends a left press and release straight to w, without the hit test of a real click. A child
// under the point gets nothing, so w itself has to tell from the position what was hit.
void Press(QWidget* w, QPoint at)
{
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
}

} // namespace

TEST_F(VideoMergeTest, LayoutAsATeacherSeesIt)
{
    // The numbers belong together: columns of 40 and 340 fill the list's 380, and buttons 80 wide
    // stand 10 apart at 20, 110 and 200.
    EXPECT_EQ(dlg.size(), QSize(400, 330));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("视频合并"));
    EXPECT_EQ(dlg.List()->geometry(), QRect(10, 30, 380, 200));
    EXPECT_EQ(dlg.List()->columnWidth(0), 40);
    EXPECT_EQ(dlg.List()->columnWidth(1), 340);
    EXPECT_TRUE(dlg.List()->showGrid());
    EXPECT_EQ(dlg.List()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(dlg.AddButton()->geometry(), QRect(20, 250, 80, 25));
    EXPECT_EQ(dlg.RemoveButton()->geometry(), QRect(110, 250, 80, 25));
    EXPECT_EQ(dlg.MergeButton()->geometry(), QRect(200, 250, 80, 25));
    for (QWidget* w : {static_cast<QWidget*>(dlg.List()), static_cast<QWidget*>(dlg.AddButton()),
                       static_cast<QWidget*>(dlg.CloseButton()), static_cast<QWidget*>(dlg.MinButton())})
        EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(dlg.OutputLabel()->isVisible());
    EXPECT_FALSE(dlg.ProgressBar()->isVisible());
    EXPECT_FALSE(dlg.MaxButton()->isVisible());
    EXPECT_EQ(dlg.OutputLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(VideoMergeTest, AddsUpToNineDistinctFilesAndEnablesButtons)
{
    const QStringList& c = Clips().clips;
    EXPECT_TRUE(dlg.AddButton()->isEnabled());
    EXPECT_FALSE(dlg.RemoveButton()->isEnabled());
    EXPECT_FALSE(dlg.MergeButton()->isEnabled());
    Add(QString()); // a cancelled file dialog adds nothing
    EXPECT_EQ(dlg.List()->rowCount(), 0);
    Add(c[0]);
    EXPECT_TRUE(dlg.RemoveButton()->isEnabled());
    EXPECT_FALSE(dlg.MergeButton()->isEnabled());
    // The same file by another path.
    Add(Clips().dir + "/./-片段 1.mp4");
    EXPECT_EQ(prompts.Count(QStringLiteral("此文件已添加")), 1);
    // Adds c[1] to c[8], which makes nine rows with c[0].
    for (int i = 1; i < 9; ++i)
        Add(c[i]);
    EXPECT_TRUE(dlg.MergeButton()->isEnabled());
    EXPECT_EQ(dlg.Sources(), c.mid(0, 9));
    EXPECT_EQ(Numbers(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // A tenth: refused before the file dialog opens, and when dropped.
    const int asks = prompts.fileAsks;
    dlg.AddButton()->click();
    // An unchanged count shows that the limit was checked before a path was asked for.
    EXPECT_EQ(prompts.fileAsks, asks);
    Drop(&dlg, {c[9], c[0]});
    // One box for the click and one for the drop: two dropped files do not give two refusals.
    EXPECT_EQ(prompts.Count(QStringLiteral("添加数量已经到达上限")), 2) << prompts.boxes.join(" / ").toStdString();
    EXPECT_EQ(dlg.List()->rowCount(), 9);
    EXPECT_TRUE(prompts.opened.isEmpty());
}

TEST_F(VideoMergeTest, RemoveRenumbersAndKeepsASelection)
{
    const QStringList& c = Clips().clips;
    for (int i = 0; i < 3; ++i)
        Add(c[i]);
    dlg.OnRemove(); // nothing selected
    EXPECT_EQ(dlg.List()->rowCount(), 3);
    dlg.List()->selectRow(2);
    dlg.RemoveButton()->click();
    EXPECT_EQ(dlg.Sources(), c.mid(0, 2));
    // The last row went, so the selection moves up from row 2 to the new last row 1.
    EXPECT_EQ(dlg.List()->currentRow(), 1);
    dlg.List()->selectRow(0);
    dlg.RemoveButton()->click();
    EXPECT_EQ(dlg.Sources(), QStringList{c[1]});
    EXPECT_EQ(Numbers(), QStringList{"1"});
    // The row that moved up is selected, which lets the next click on the remove button work
    // without another selectRow().
    EXPECT_EQ(dlg.List()->currentRow(), 0);
    // Removing rows leaves the buttons as they were.
    EXPECT_TRUE(dlg.MergeButton()->isEnabled());
    dlg.RemoveButton()->click();
    EXPECT_EQ(dlg.List()->rowCount(), 0);
    EXPECT_TRUE(dlg.List()->selectedItems().isEmpty());
}

TEST_F(VideoMergeTest, RefusesCancelledOrSourceOutputs)
{
    const QStringList& c = Clips().clips;
    Add(c[0]);
    Add(c[1]);
    prompts.files << QString();
    dlg.MergeButton()->click();
    EXPECT_FALSE(dlg.IsBusy());
    EXPECT_FALSE(dlg.ProgressBar()->isVisible());
    // Leaves the folder and enters it again by its own name, so it means c[1] but differs from it
    // as a string. Comparing plain text would let the merge overwrite its own source.
    prompts.files << Clips().dir + "/../" + QFileInfo(Clips().dir).fileName() + "/-片段 2.mp4";
    dlg.MergeButton()->click();
    EXPECT_FALSE(dlg.IsBusy());
    EXPECT_EQ(prompts.Count(QStringLiteral("输出文件不能是要合并的视频")), 1);
    EXPECT_TRUE(dlg.MergeButton()->isEnabled());
}

TEST_F(VideoMergeTest, MergesWithTheEngineAndOpensTheOutputFolder)
{
    const QStringList& c = Clips().clips;
    Add(c[0]);
    Add(c[1]);
    const QString out = Clips().dir + "/合并 结果.mp4";
    Merge(out);
    EXPECT_EQ(prompts.boxes.last(), QStringLiteral("提示|视频合并已完成"));
    // Two clips of 2 s at 10 frames per second: 2 x 20 = 40 frames.
    EXPECT_EQ(edittest::Probe(out.toStdString(), "v", "nb_frames"), "nb_frames=40");
    EXPECT_EQ(dlg.OutputPath(), out);
    EXPECT_TRUE(dlg.OutputLabel()->isVisible());
    EXPECT_FALSE(dlg.ProgressBar()->isVisible());
    EXPECT_EQ(dlg.ProgressBar()->value(), 100);
    for (QPushButton* b : {dlg.AddButton(), dlg.RemoveButton(), dlg.MergeButton()})
        EXPECT_TRUE(b->isEnabled());
    // A null override cursor means that the stack is empty, so no busy cursor is left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // For a look at the dialog as it ends.
    dlg.grab().save(QCoreApplication::applicationDirPath() + "/merge_done.png");
    // The blue path opens the output's folder; the title bar still drags.
    Press(&dlg, dlg.OutputLabel()->geometry().center());
    ASSERT_EQ(prompts.opened.size(), 1);
    EXPECT_EQ(prompts.opened[0], QUrl::fromLocalFile(Clips().dir));
    // y = 10 lies above the list, which starts at 30, so this press lands in the title bar and
    // must open nothing more.
    Press(&dlg, QPoint(100, 10));
    EXPECT_EQ(prompts.opened.size(), 1);
}

TEST_F(VideoMergeTest, FailedJobSaysSoAndKeepsTheList)
{
    const std::string dir = edittest::MakeTempDir();
    const QString a = QString::fromStdString(dir + "/a.mp4");
    const QString b = QString::fromStdString(dir + "/b.mp4");
    // Private copies, because one is deleted below and the clips from Clips() serve the other
    // tests.
    ASSERT_TRUE(fs::copy_file(Clips().clips[0].toStdString(), a.toStdString()));
    ASSERT_TRUE(fs::copy_file(Clips().clips[0].toStdString(), b.toStdString()));
    Add(a);
    Add(b);
    // Done after Add(), so the file still exists when it is listed and the failure falls into the
    // job itself.
    fs::remove(b.toStdString()); // deleted before the merge
    const QString out = QString::fromStdString(dir + "/out.mp4");
    Merge(out);
    // Boxes are recorded as title|text, so a title with its bar counts the boxes under that title.
    EXPECT_EQ(prompts.Count(QStringLiteral("异常|")), 1);
    EXPECT_EQ(prompts.Count(QStringLiteral("视频合并已完成")), 0);
    EXPECT_FALSE(fs::exists(out.toStdString()));
    EXPECT_EQ(dlg.Sources(), (QStringList{a, b}));
    EXPECT_FALSE(dlg.IsBusy());
    for (QPushButton* btn : {dlg.AddButton(), dlg.RemoveButton(), dlg.MergeButton()})
        EXPECT_TRUE(btn->isEnabled());
    // It can be closed again.
    dlg.CloseButton()->click();
    EXPECT_FALSE(dlg.isVisible());
}
