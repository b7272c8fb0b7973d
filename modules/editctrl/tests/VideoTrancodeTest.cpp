/*
 * Tests the transcode dialog on its own and as the merge dialog opens it. Sources go in through
 * OpenFile(), settings through the radio buttons, edits and combo box, and the results are read
 * from the table columns, the recorded message boxes and the written files. The conversion runs on
 * after its click, so a test waits for IsBusy() to turn false. The tests share one clip folder,
 * and output names depend on what already lies there, so leftovers are removed before or after a
 * run.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "EditCtrlTestUtil.h"
#include "EditTestUtil.h"
#include "VideoMerge.h"
#include "VideoTrancode.h"

using namespace editctrltest;
namespace fs = std::filesystem;

namespace {

struct TranscodeClips {
    QString dir;
    QString mp4, avi, other; // 160x120 10 fps; an AVI of it; 176x144 at 15 fps
    bool ok = false;
};

// Built once on first use and kept for the process. The && chain stops at the first clip that
// cannot be made, and SetUp() then fails on ok. The AVI changes just the codecs and keeps the
// default size, while the third clip differs in size and rate, which is what the merge dialog has
// to notice.
const TranscodeClips& Clips()
{
    static TranscodeClips c = [] {
        TranscodeClips c;
        const std::string dir = edittest::MakeTempDir() + "/转码 \"课\"";
        fs::create_directories(dir);
        c.dir = QString::fromStdString(dir);
        c.mp4 = c.dir + "/a.mp4";
        c.avi = c.dir + "/b.avi";
        c.other = c.dir + "/c.mp4";
        edittest::ClipSpec avi;
        avi.vcodec = "mpeg4";
        avi.acodec = "libmp3lame";
        edittest::ClipSpec other;
        other.width = 176;
        other.height = 144;
        other.rate = 15;
        c.ok = edittest::MakeClip(c.mp4.toStdString()) && edittest::MakeClip(c.avi.toStdString(), avi) &&
               edittest::MakeClip(c.other.toStdString(), other);
        return c;
    }();
    return c;
}

// Unlike the merge fixture this one holds no dialog: the tests create theirs in the body, where
// SetUp() has already confirmed that the application is ready.
class VideoTrancodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ready);
        ASSERT_TRUE(Clips().ok);
    }
    // Reads one table column from top to bottom. The cells must all exist, as item() returns null
    // for an empty one.
    QStringList Column(VideoTrancode& d, int c) const
    {
        QStringList n;
        for (int i = 0; i < d.List()->rowCount(); ++i)
            n << d.List()->item(i, c)->text();
        return n;
    }
    bool ready = SetupDialogs();
    Prompts prompts;
};

} // namespace

TEST_F(VideoTrancodeTest, AddsCheckedSourcesAndRemovesWithoutRenumbering)
{
    VideoTrancode dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("转码"));
    EXPECT_FALSE(dlg.Button(VideoTrancode::kTranscode)->isEnabled());
    EXPECT_FALSE(dlg.Button(VideoTrancode::kPreview)->isEnabled());
    EXPECT_TRUE(dlg.Radio(VideoTrancode::kStandardMp4)->isChecked());
    EXPECT_FALSE(dlg.WidthEdit()->isVisible());
    dlg.OpenFile(Clips().mp4);
    EXPECT_TRUE(dlg.Button(VideoTrancode::kTranscode)->isEnabled());
    dlg.OpenFile(Clips().mp4);
    EXPECT_EQ(prompts.Count(QStringLiteral("此文件已添加")), 1);
    // No such file is written here, so the answer about the format does not depend on the file's
    // content.
    dlg.OpenFile(Clips().dir + "/notes.txt");
    EXPECT_EQ(prompts.Count(QStringLiteral("支持的格式有:mp4,avi")), 1);
    dlg.OpenFile(Clips().avi);
    dlg.OpenFile(Clips().other);
    EXPECT_EQ(Column(dlg, 2), (QStringList{"160X120", "160X120", "176X144"}));
    // Nothing selected, then the second row.
    dlg.Button(VideoTrancode::kRemove)->click();
    EXPECT_EQ(prompts.Count(QStringLiteral("请选中需要删除的视频")), 1);
    dlg.List()->selectRow(1);
    dlg.Button(VideoTrancode::kRemove)->click();
    // The rows keep the numbers they were given, so removing the second of three leaves 1 and 3.
    // The merge dialog renumbers instead.
    EXPECT_EQ(Column(dlg, 0), (QStringList{"1", "3"}));
    // Up to nine rows.
    for (int i = 0; i < 7; ++i) {
        // Two rows are left, and seven more make nine. Each copy needs a path of its own, since a
        // path already listed is refused.
        const QString copy = Clips().dir + QStringLiteral("/copy%1.mp4").arg(i);
        // Without overwrite_existing a copy left in the folder would make copy_file throw.
        fs::copy_file(Clips().mp4.toStdString(), copy.toStdString(), fs::copy_options::overwrite_existing);
        dlg.OpenFile(copy);
    }
    EXPECT_EQ(dlg.List()->rowCount(), 9);
    const int asks = prompts.fileAsks;
    dlg.Button(VideoTrancode::kAdd)->click();
    EXPECT_EQ(prompts.fileAsks, asks);
    EXPECT_EQ(prompts.Count(QStringLiteral("添加数量已经到达上限")), 1);
    dlg.Button(VideoTrancode::kClear)->click();
    EXPECT_EQ(dlg.List()->rowCount(), 0);
    EXPECT_FALSE(dlg.Button(VideoTrancode::kTranscode)->isEnabled());
    dlg.Close();
}

TEST_F(VideoTrancodeTest, CustomSettingsAreCheckedBeforeAnythingStarts)
{
    VideoTrancode dlg;
    dlg.show();
    // click() does nothing on a disabled button, so it is enabled by hand to reach the handler's
    // own check for an empty list.
    dlg.Button(VideoTrancode::kTranscode)->setEnabled(true);
    dlg.Button(VideoTrancode::kTranscode)->click();
    EXPECT_EQ(prompts.Count(QStringLiteral("请添加视频源")), 1);
    dlg.OpenFile(Clips().mp4);
    dlg.Radio(VideoTrancode::kCustom)->click();
    EXPECT_TRUE(dlg.WidthEdit()->isVisible());
    EXPECT_TRUE(dlg.Radio(VideoTrancode::kSourceSize)->isChecked());
    EXPECT_TRUE(dlg.Radio(VideoTrancode::kSourceRate)->isChecked());
    // Choosing a rate chooses the custom rate.
    emit dlg.RateCombo()->activated(3);
    EXPECT_TRUE(dlg.Radio(VideoTrancode::kCustomRate)->isChecked());
    dlg.Radio(VideoTrancode::kCustomSize)->click();
    // One value is wrong in each pair: 100 is below 120, 3841 is above 3840, and "abc" is no
    // number. The first element names std::pair so that the braces after it can convert to the
    // same type.
    for (const auto& [w, h] : {std::pair{"100", "720"}, {"640", "3841"}, {"abc", "480"}}) {
        dlg.WidthEdit()->setText(QString::fromLatin1(w));
        dlg.HeightEdit()->setText(QString::fromLatin1(h));
        dlg.Button(VideoTrancode::kTranscode)->click();
        EXPECT_FALSE(dlg.IsBusy());
    }
    EXPECT_EQ(prompts.Count(QStringLiteral("分辨率坐标值超出范围[120,3840]")), 3);
    dlg.Close();
}

TEST_F(VideoTrancodeTest, ConvertsEveryRowAndMarksFailures)
{
    const QString gone = Clips().dir + "/gone.mp4";
    fs::copy_file(Clips().mp4.toStdString(), gone.toStdString(), fs::copy_options::overwrite_existing);
    // An earlier output keeps its name.
    const std::string earlier = (Clips().dir + "/b_转码.mp4").toStdString();
    edittest::WriteFile(earlier, "an earlier output");
    // Another test may have left this name behind; the output would then be called "c_转码 (2).mp4"
    // and the expected list would not match.
    fs::remove((Clips().dir + "/c_转码.mp4").toStdString());
    VideoTrancode dlg;
    dlg.show();
    dlg.OpenFile(Clips().avi);
    dlg.OpenFile(gone);
    dlg.OpenFile(Clips().other);
    // Removed after it was listed, so the row passes the checks of OpenFile() and fails during the
    // conversion.
    fs::remove(gone.toStdString());
    dlg.Radio(VideoTrancode::kCustom)->click();
    dlg.Radio(VideoTrancode::kCustomSize)->click();
    dlg.WidthEdit()->setText(QStringLiteral("320"));
    dlg.HeightEdit()->setText(QStringLiteral("240"));
    dlg.RateCombo()->setCurrentText(QStringLiteral("12"));
    // Setting the text does not emit activated, and without that signal the custom rate would not
    // be chosen.
    emit dlg.RateCombo()->activated(2);
    dlg.Button(VideoTrancode::kTranscode)->click();
    EXPECT_TRUE(dlg.IsBusy());
    EXPECT_FALSE(dlg.Button(VideoTrancode::kAdd)->isEnabled());
    // ASSERT rather than EXPECT: after a timeout the job would still be running and the checks
    // below would read half-finished results.
    ASSERT_TRUE(WaitUntil([&] { return !dlg.IsBusy(); }, 180000));
    // The failed second row does not stop the third.
    EXPECT_EQ(Column(dlg, 3), (QStringList{"已完成", "失败", "已完成"}));
    // "b_转码.mp4" is taken, so that output gets " (2)" before its suffix. The failed row adds no
    // line.
    const QString written = Clips().dir + "/b_转码 (2).mp4\n" + Clips().dir + "/c_转码.mp4";
    EXPECT_EQ(prompts.boxes.last(), QStringLiteral("提示|编辑已完成，有视频转码失败\n") + written);
    EXPECT_TRUE(dlg.Button(VideoTrancode::kAdd)->isEnabled());
    EXPECT_EQ(edittest::ReadFile(earlier), "an earlier output");
    const std::string out = (Clips().dir + "/b_转码 (2).mp4").toStdString();
    EXPECT_EQ(edittest::Probe(out, "v:0", "codec_name,width,height,r_frame_rate"),
              "codec_name=h264|width=320|height=240|r_frame_rate=12/1");
    EXPECT_TRUE(edittest::Exists((Clips().dir + "/c_转码.mp4").toStdString()));
    EXPECT_FALSE(edittest::Exists((Clips().dir + "/gone_转码.mp4").toStdString()));
    EXPECT_EQ(dlg.Mode(), -1);
    dlg.Close();
    // Frees the names again, because the next test expects "c_转码.mp4" for its own output.
    for (const std::string& f : {earlier, out, (Clips().dir + "/c_转码.mp4").toStdString()})
        fs::remove(f);
}

// The merge tool's question for a video of another size: the transcode tool
// opens with the first video's size and rate locked, converts, closes, and
// the merge lists the converted file.
TEST_F(VideoTrancodeTest, MergeOfferConvertsToTheFirstVideosFormat)
{
    fs::remove((Clips().dir + "/c_转码.mp4").toStdString());
    VideoMerge merge;
    merge.show();
    prompts.answer = QMessageBox::Yes;
    prompts.files << Clips().mp4;
    merge.AddButton()->click();
    ASSERT_EQ(merge.Sources(), QStringList{Clips().mp4});
    bool locked = false;
    // The transcode dialog runs inside the click on the merge dialog's add button, so the test
    // cannot reach it from its own next line. The driver's callback checks it while it is open and
    // presses its button; the result is kept in locked and judged afterwards.
    ModalDriver driver("VideoTrancode", [&](QWidget* w) {
        auto* t = static_cast<VideoTrancode*>(w);
        locked = t->List()->rowCount() == 1 && t->WidthEdit()->text() == QStringLiteral("160") &&
                 t->HeightEdit()->text() == QStringLiteral("120") && !t->WidthEdit()->isEnabled() &&
                 t->RateCombo()->currentText() == QStringLiteral("10.000") && !t->RateCombo()->isEnabled() &&
                 !t->Button(VideoTrancode::kAdd)->isEnabled() && t->Button(VideoTrancode::kTranscode)->isEnabled();
        t->Button(VideoTrancode::kTranscode)->click();
    });
    prompts.files << Clips().other;
    merge.AddButton()->click();
    EXPECT_EQ(driver.seen, 1);
    EXPECT_TRUE(locked);
    EXPECT_EQ(prompts.Count(QStringLiteral("分辨率/帧率不一致")), 1);
    const QString converted = Clips().dir + "/c_转码.mp4";
    // Read straight after the click without waiting, so the click must return with the conversion
    // done. The converted file stands in the list in place of the source that was chosen.
    EXPECT_EQ(merge.Sources(), (QStringList{Clips().mp4, converted}));
    EXPECT_EQ(edittest::Probe(converted.toStdString(), "v:0", "width,height"), "width=160|height=120");
    merge.Close();
}
