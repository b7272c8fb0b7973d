/*
 * Exercises the base dialog shared by the editing tools through a small subclass that records
 * opened paths instead of loading them. Apart from the output name test, which calls a static
 * function, the tests build a dialog, drive it with clicks, events or engine messages, and read
 * back its geometry, its busy and error state and the boxes that Prompts has gathered. Start and
 * Finished bracket a job without any engine work behind it, so busy behaviour can be checked step
 * by step. The fixture sets the dialogs up before a test body runs.
 */
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <gtest/gtest.h>

#include "EditCtrlTestUtil.h"
#include "EditSkins.h"
#include "EditTestUtil.h"
#include "Edit_Dlg.h"
#include "ImgButton.h"
#include "EditProgress.h"
#include "SysMessages.h"

using namespace editctrltest;

namespace {

// A resizable tool of 500 x 300 that notes the files it is given.
class ToolDlg : public Edit_Dlg {
public:
    ToolDlg() : Edit_Dlg(1, nullptr, QStringLiteral("测试")) {}
    void Centre() override
    {
        // Centres on the whole screen, not on the work area. A screen of 800 x 600 gives left (800
        // - 500) / 2 = 150 and top (600 - 300) / 2 = 150. The fixed width of 500 is what the
        // caption test calculates with.
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        setGeometry((s.width() - 500) / 2, (s.height() - 300) / 2, 500, 300);
        // Runs after setGeometry so that the controls are placed for the new width.
        Layout();
    }
    void OpenFile(QString path) override { opened << path; }
    void MakeFixed()
    {
        // The flag takes effect through Layout: the maximise button is then hidden and the
        // minimise button moves into its place.
        resizable = false;
        Layout();
    }
    QStringList opened;
};

class EditDlgTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no dialog is built on a failed
    // setup.
    void SetUp() override { ASSERT_TRUE(SetupDialogs()); }
};

} // namespace

TEST_F(EditDlgTest, InputCheckAsksOrRefusesByExtensionAndCodec)
{
    const std::string dir = edittest::MakeTempDir();
    const QString folder = QString::fromStdString(dir);
    edittest::ClipSpec big;
    // Each spec departs from the default clip in one respect, so a refusal can be put down to that
    // respect: picture size, sound rate or video codec.
    big.width = 320;
    big.height = 240;
    edittest::ClipSpec rate;
    rate.sampleRate = 44100;
    edittest::ClipSpec mpeg4;
    mpeg4.vcodec = "mpeg4";
    ASSERT_TRUE(edittest::MakeClip(dir + "/Clip.MP4"));
    ASSERT_TRUE(edittest::MakeClip(dir + "/big.mp4", big));
    ASSERT_TRUE(edittest::MakeClip(dir + "/rate.mp4", rate));
    ASSERT_TRUE(edittest::MakeClip(dir + "/mpeg4.mp4", mpeg4));
    // Has an accepted extension but no video inside, so it passes the extension check and fails
    // only when it is opened.
    edittest::WriteFile(dir + "/broken.mp4", "not a video");
    const QString clip = folder + "/Clip.MP4";
    const QString videoQuestion = QStringLiteral("AVC(H264)/AAC");
    // The result alone does not name the reason: -2 is returned for an empty path and for a
    // picture mismatch, -3 for an unlisted extension and for a sound rate mismatch. The box text
    // is therefore checked next to it. The answer does not change the result either: mpeg4.mp4
    // gives -1 for both No and Yes.
    struct Case {
        QString path, reference;
        QMessageBox::StandardButton answer;
        int result;
        QString box; // part of the first box; empty: none
        bool asks;   // the box is a question
    } cases[] = {
        {"", "", QMessageBox::Yes, -2, "", false},
        {clip, "", QMessageBox::Yes, 0, "", false},
        {clip, clip, QMessageBox::Yes, 0, "", false},
        {folder + "/notes.txt", "", QMessageBox::Yes, -3, "支持的格式有", false},
        {folder + "/a.Avi", "", QMessageBox::No, -1, videoQuestion, true},
        {folder + "/a.mkv", "", QMessageBox::Yes, -1, videoQuestion, true},
        {folder + "/a.MOV", "", QMessageBox::No, -1, videoQuestion, true},
        {folder + "/mpeg4.mp4", "", QMessageBox::No, -1, videoQuestion, true},
        {folder + "/mpeg4.mp4", "", QMessageBox::Yes, -1, videoQuestion, true},
        {folder + "/big.mp4", clip, QMessageBox::No, -2, "分辨率/帧率不一致", true},
        {folder + "/rate.mp4", clip, QMessageBox::Yes, -3, "音频采样频率", true},
        {folder + "/broken.mp4", "", QMessageBox::Yes, 1, "无法打开这个视频文件", false},
        {folder + "/gone.mp4", "", QMessageBox::Yes, 1, "无法打开这个视频文件", false},
        {clip, folder + "/gone.mp4", QMessageBox::Yes, 2, "无法打开第一个视频文件", false},
    };
    ToolDlg dlg;
    dlg.Initialise();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " against " + c.reference.toStdString());
        // New for each case, so that the boxes counted below belong to this case alone.
        Prompts prompts;
        prompts.answer = c.answer;
        // Yes opens the transcode tool; closed here without converting.
        ModalDriver driver("VideoTrancode", [](QWidget* w) { static_cast<Edit_Dlg*>(w)->Close(); });
        // The check gets a copy that it could alter; comparing it with c.path afterwards shows,
        // for example, that Clip.MP4 was not turned into lower case.
        QString path = c.path;
        EXPECT_EQ(dlg.CheckInputVideo(path, c.reference), c.result);
        EXPECT_EQ(path, c.path) << "the caller's path keeps its letters";
        // Yes alone is not enough: broken.mp4 is also answered with Yes, but its box is no
        // question, so the transcode tool must not open.
        const bool transcodes = c.asks && c.answer == QMessageBox::Yes;
        EXPECT_EQ(driver.seen, transcodes ? 1 : 0);
        // The fatal assertion in the else branch protects the boxes[0] below from an empty list.
        if (c.box.isEmpty())
            EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(" / ").toStdString();
        else
            ASSERT_FALSE(prompts.boxes.isEmpty());
        if (!c.box.isEmpty()) {
            EXPECT_TRUE(prompts.boxes[0].contains(c.box)) << prompts.boxes[0].toStdString();
        }
        // The number of boxes is pinned only where no transcode tool opens; otherwise just the
        // first box is checked.
        if (!transcodes && !c.box.isEmpty()) {
            EXPECT_EQ(prompts.boxes.size(), 1);
        }
    }
    // Without the engine's reference clip the installation is broken.
    SetReferenceClip(false);
    {
        Prompts prompts;
        QString path = clip;
        EXPECT_EQ(dlg.CheckInputVideo(path, QString()), 2);
        EXPECT_EQ(prompts.Count(QStringLiteral("重新安装")), 1);
    }
    // The reference clip is state outside this dialog, so it is put back for later tests. The
    // checks above are non-fatal, so a failure there still reaches this line.
    SetReferenceClip(true);
}

TEST_F(EditDlgTest, OutputNamesKeepFolderAndExtension)
{
    // The suffix goes before the last dot of the file name, and dots in folder names do not count:
    // /v.1/a.b.mp4 becomes a.b_x.mp4, while /v.1/clip has no extension and gets the suffix at its
    // end.
    const struct {
        const char *source, *suffix, *output;
    } cases[] = {
        {"/v/a.mp4", "_降噪", "/v/a_降噪.mp4"}, {"/v.1/a.b.mp4", "_x", "/v.1/a.b_x.mp4"},
        {"/v.1/clip", "_x", "/v.1/clip_x"},     {"/视频 课/第一课.MP4", "_扩音", "/视频 课/第一课_扩音.MP4"},
        {"a.mp4", "_封面", "a_封面.mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Edit_Dlg::MakeOutputName(QString::fromUtf8(c.source), QString::fromUtf8(c.suffix)),
                  QString::fromUtf8(c.output))
            << c.source;
}

TEST_F(EditDlgTest, CaptionButtonsSitAtTheRightEndOfTheTitleBar)
{
    // Close sits 5 pixels from the right edge, and the others follow to its left, one button width
    // each: 400 - 20 - 5 = 375, then 355 and 335. Without resizing, minimise shares the maximise
    // position, 355.
    const struct {
        int w;
        QSize button;
        bool resizable;
        QPoint close, maximise, minimise;
    } cases[] = {
        {400, {20, 16}, true, {375, 3}, {355, 3}, {335, 3}},
        {400, {20, 16}, false, {375, 3}, {355, 3}, {355, 3}},
        {500, {30, 20}, true, {465, 3}, {435, 3}, {405, 3}},
        {500, {0, 0}, true, {495, 3}, {495, 3}, {495, 3}},
    };
    for (const auto& c : cases) {
        const auto p = Edit_Dlg::PlaceCaptionButtons(c.w, c.button, c.resizable);
        EXPECT_EQ(p.close, c.close);
        EXPECT_EQ(p.maximise, c.maximise);
        EXPECT_EQ(p.minimise, c.minimise);
    }
    // With the generated skins, in a real dialog.
    ToolDlg dlg;
    dlg.show();
    const QSize b = QImage(EditSkinPath("Close.bmp")).size();
    // A skin that did not load would give a zero size and make the positions below meaningless.
    ASSERT_FALSE(b.isEmpty());
    EXPECT_EQ(dlg.CloseButton()->geometry(), QRect(QPoint(500 - b.width() - 5, 3), b));
    EXPECT_EQ(dlg.MaxButton()->geometry().topLeft(), QPoint(500 - 2 * b.width() - 5, 3));
    EXPECT_EQ(dlg.MinButton()->geometry().topLeft(), QPoint(500 - 3 * b.width() - 5, 3));
    EXPECT_TRUE(dlg.MaxButton()->isVisible());
    dlg.MakeFixed();
    EXPECT_FALSE(dlg.MaxButton()->isVisible());
    EXPECT_EQ(dlg.MinButton()->geometry().topLeft(), QPoint(500 - 2 * b.width() - 5, 3));
}

TEST_F(EditDlgTest, MaximiseFillsTheWorkAreaAndRestoreCentres)
{
    ToolDlg dlg;
    dlg.show();
    // Kept before the first click, as the second click has to bring back exactly this rectangle.
    const QRect own = dlg.geometry();
    dlg.MaxButton()->click();
    EXPECT_EQ(dlg.geometry(), dlg.screen()->availableGeometry());
    EXPECT_EQ(dlg.MaxButton()->state, 1);
    // QRect::right() is left + width - 1, so a gap of 5 pixels reads as width - 6.
    EXPECT_EQ(dlg.CloseButton()->geometry().right(), dlg.width() - 6);
    dlg.MaxButton()->click();
    EXPECT_EQ(dlg.geometry(), own);
    EXPECT_EQ(dlg.MaxButton()->state, 0);
    EXPECT_EQ(dlg.MaxButton()->Path(0), EditSkinPath("Max.bmp"));
}

TEST_F(EditDlgTest, DropsTakeTheFirstFileAndNothingWhileBusy)
{
    ToolDlg dlg;
    dlg.show();
    Drop(&dlg, {"/tmp/one.mp4", "/tmp/two.mp4", "/tmp/three.mp4"});
    EXPECT_EQ(dlg.opened, QStringList{"/tmp/one.mp4"});
    dlg.Start();
    EXPECT_TRUE(dlg.IsBusy());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Drop(&dlg, {"/tmp/four.mp4"});
    EXPECT_EQ(dlg.opened.size(), 1);
    dlg.Finished();
    // Qt stacks override cursors and returns null once none is left, so this shows that Finished
    // took back the one set by Start.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EditDlgTest, ClosesOnlyByItsButtonAndNotWhileBusy)
{
    Prompts prompts;
    ToolDlg dlg;
    dlg.show();
    // A plain QDialog rejects itself on Escape and may press a default button on Return or Enter;
    // here none of the three keys may hide the dialog.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&dlg, &press);
    }
    EXPECT_TRUE(dlg.isVisible());
    dlg.Start();
    dlg.CloseButton()->click();
    dlg.close(); // the window manager's close takes the same way
    EXPECT_TRUE(dlg.isVisible());
    // One identical box for each of the two refused attempts, recorded as title, bar and text.
    EXPECT_EQ(prompts.boxes, QStringList(2, QStringLiteral("提示|编辑正在处理中")));
    dlg.Finished();
    dlg.CloseButton()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 1);
}

TEST_F(EditDlgTest, EngineReportsReachProgressCompletionAndErrors)
{
    ToolDlg dlg;
    dlg.show();
    dlg.ProgressBar()->show();
    // The message carries only the address of these bytes, so they are held in a local that
    // outlives the loop.
    const QByteArray text = QStringLiteral("声音设备不可用").toUtf8();
    // For kDone, lp 0 is success and 1 a failure. For kFailed, lp points to UTF-8 text, and a null
    // pointer still raises a box, with nothing required after its title. A wp of 7 is no known
    // report and must change nothing. A progress of -1 leaves the bar unchecked.
    const struct {
        WPARAM wp;
        LPARAM lp;
        int progress;
        QString box; // empty: none
        bool error;
    } cases[] = {
        {tav_edit::kPercent, 42, 42, "", false},
        {tav_edit::kPercent, 100, 100, "", false},
        {tav_edit::kDone, 0, -1, "", false},
        {tav_edit::kDone, 1, -1, QStringLiteral("异常|处理失败"), true},
        {tav_edit::kFailed, reinterpret_cast<LPARAM>(text.constData()), -1, QStringLiteral("异常|声音设备不可用"),
         true},
        {tav_edit::kFailed, 0, -1, QStringLiteral("异常|"), true},
        {7, 5, -1, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.wp) + "/" + std::to_string(c.lp));
        Prompts prompts;
        dlg.Start();
        // Reset so that a value found later comes from this message and not from the case before.
        dlg.ProgressBar()->setValue(0);
        plat::SendMessage(dlg.Hwnd(), WM_EDIT_PROGRESS, c.wp, c.lp);
        if (c.progress >= 0) {
            EXPECT_EQ(dlg.ProgressBar()->value(), c.progress);
        }
        // Reaching 100 percent does not end the job; only kDone and kFailed do.
        EXPECT_EQ(dlg.IsBusy(), c.wp == tav_edit::kPercent || c.wp == 7);
        // The dialog is reused, so the false expected in the last case also shows that the error
        // of the case before it was cleared.
        EXPECT_EQ(dlg.HasError(), c.error);
        EXPECT_EQ(prompts.boxes.size(), c.box.isEmpty() ? 0 : 1);
        if (!c.box.isEmpty() && !prompts.boxes.isEmpty()) {
            EXPECT_TRUE(prompts.boxes[0].startsWith(c.box)) << prompts.boxes[0].toStdString();
        }
        // Ends the cases that are still busy, so that the next Start begins from an idle dialog.
        dlg.Finished();
    }
}
