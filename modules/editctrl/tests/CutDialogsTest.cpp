/*
 * Drives the cut, delete and cover dialogs as a user would, by clicking their buttons, and then
 * checks captions, button states, message boxes and the files written. A short clip is generated
 * once and copied into a new folder for each use, so outputs of different tests can't meet.
 * Prompts collects the message boxes and supplies the answers of the file chooser. Work runs while
 * events are served, so the tests start it, look at the busy state at once and then wait with
 * WaitUntil. The last two tests cover slides taken from a presentation.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "EditCtrlTestUtil.h"
#include "EditTestUtil.h"
#include "Edit_Player.h"
#include "Edit_Player_Wav.h"
#include "ImgButton.h"
#include "SlideExport.h"
#include "VideoCover.h"
#include "VideoCut.h"
#include "VideoDelete.h"

using namespace editctrltest;
namespace fs = std::filesystem;

namespace {

struct Clips {
    std::string dir;
    std::string clip; // 64x48, 25 frames/s, 4 s
    // The clip is made in an initialiser, which can't end a test, so the result is kept here and
    // asserted in each SetUp.
    bool ok = false;
};

// The clip is made on the first call and shared afterwards; tests work on copies. Its path holds a
// non-ASCII character, a space, a dot in the folder and a leading dash in the file name, so a dash
// read as an option or an extension split at the wrong dot would show up.
const Clips& C()
{
    static Clips c = [] {
        Clips c;
        c.dir = edittest::MakeTempDir() + "/课 1.2";
        fs::create_directories(c.dir);
        c.clip = c.dir + "/-lesson.mp4";
        edittest::ClipSpec s;
        s.width = 64;
        s.height = 48;
        s.rate = 25;
        s.seconds = 4;
        c.ok = edittest::MakeClip(c.clip, s);
        return c;
    }();
    return c;
}

// A fresh copy of the clip in a folder of its own.
QString Copy(const char* name = "-lesson.mp4")
{
    const std::string dir = edittest::MakeTempDir() + "/课 1.2";
    fs::create_directories(dir);
    fs::copy_file(C().clip, dir + "/" + name);
    return QString::fromStdString(dir + "/" + name);
}

long Frames(const QString& path)
{
    // The probe answers as name=value, and atol stops at the first character after the number.
    // Without an equals sign the result is -1, which matches no expected count.
    const std::string p = edittest::Probe(path.toStdString(), "v", "nb_frames");
    const auto eq = p.find('=');
    return eq == std::string::npos ? -1 : std::atol(p.c_str() + eq + 1);
}

QStringList Captions(const VideoMarkDlg& d)
{
    // The ids run from 1 to 7: open, play, back one picture, forward one picture, mark, undo,
    // start. The strings from Enabled below use the same order, so "1111100" means that only undo
    // and start are off.
    QStringList c;
    for (int k = 1; k <= 7; ++k)
        c << d.Button(k)->text();
    return c;
}

// "1" for each enabled button, "0" for each other, ids 1 to 7.
QString Enabled(const VideoMarkDlg& d)
{
    QString s;
    for (int k = 1; k <= 7; ++k)
        s += d.Button(k)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// A mark at ms through the mark button, with the cursor there.
void MarkAt(VideoMarkDlg& d, int ms)
{
    // Position and cursor are set directly, so no playing or seeking is needed. The cursor counts
    // columns of 100 ms: 2000 ms is column 20.
    d.Pane()->strip->marks.position = ms;
    d.Pane()->strip->marks.cursor = ms / 100;
    d.Button(5)->click();
}

// Shared by the cut and the delete dialog, which have the same pane and button ids. Member order
// matters: SetupDialogs has to run before the first widget is built, and prompts is built before
// the dialog and destroyed after it, so it is there for the dialog's whole life.
template <class Dialog> class MarkDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ready);
        ASSERT_TRUE(C().ok);
        dlg.show();
    }
    void Load(const QString& path)
    {
        dlg.OpenFile(path);
        // Two waits, as the pane's loading flag and the dialog's buttons are separate states;
        // marks are placed only once both are ready. A failed wait leaves Load alone, and the
        // calling test goes on.
        ASSERT_TRUE(WaitUntil([&] { return !dlg.Pane()->loading; }, 60000));
        ASSERT_TRUE(WaitUntil([&] { return dlg.Button(1)->isEnabled(); }, 60000));
    }
    bool ready = SetupDialogs();
    Prompts prompts;
    Dialog dlg;
};

using CutDlgTest = MarkDlgTest<VideoCut>;
using DeleteDlgTest = MarkDlgTest<VideoDelete>;

} // namespace

TEST(VideoCutFolder, IsTheSourceFolderWithItsSeparator)
{
    EXPECT_EQ(VideoCut::OutputFolder(QStringLiteral("/v/lesson.mp4")), QStringLiteral("/v/"));
    // Only the last slash counts: the backslash is part of the file name, and the dot in the
    // folder does no harm. A bare file name has no folder and gives an empty string.
    EXPECT_EQ(VideoCut::OutputFolder(QStringLiteral("/课 1.2/a\\b.mp4")), QStringLiteral("/课 1.2/"));
    EXPECT_EQ(VideoCut::OutputFolder(QStringLiteral("/lesson.mp4")), QStringLiteral("/"));
    EXPECT_EQ(VideoCut::OutputFolder(QStringLiteral("lesson.mp4")), QString());
}

TEST_F(CutDlgTest, LoadsMaximisedAndRefusesToCloseWhileLoading)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("视频切分"));
    EXPECT_EQ(dlg.size(), QSize(850, 490));
    EXPECT_EQ(Captions(dlg), (QStringList{"打开", "播放", "前一帧", "后一帧", "标记", "撤销标记", "开始切分"}));
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(dlg.Button(k)->geometry(), QRect(10 + 90 * (k - 1), 490 - 35, 78, 28));
    EXPECT_EQ(dlg.Pane()->geometry(), QRect(10, 30, 830, 410));
    EXPECT_EQ(dlg.ProgressBar()->geometry(), QRect(690, 455, 150, 25));
    EXPECT_EQ(dlg.Pane()->strip->marks.markMode, 0);
    EXPECT_EQ(Enabled(dlg), "1000000");

    dlg.OpenFile(Copy());
    // OpenFile returns before the file is parsed and no events have been served since, so this
    // sees the loading state, in which closing is refused.
    EXPECT_EQ(Enabled(dlg), "0000000");
    dlg.Close();
    EXPECT_EQ(prompts.Count(QStringLiteral("正在解析文件")), 1);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_TRUE(WaitUntil([&] { return dlg.Button(1)->isEnabled(); }, 60000));
    // Undo and start stay off until there is a mark.
    EXPECT_EQ(Enabled(dlg), "1111100");
    EXPECT_EQ(dlg.MaxButton()->state, 1);
    EXPECT_EQ(dlg.geometry(), dlg.screen()->availableGeometry());
    EXPECT_EQ(dlg.Button(7)->geometry().top(), dlg.height() - 35);

    // Marks enable undo and start; undoing the only mark disables them.
    MarkAt(dlg, 1000);
    EXPECT_EQ(Enabled(dlg), "1111111");
    dlg.Button(6)->click();
    EXPECT_EQ(Enabled(dlg), "1111100");
    MarkAt(dlg, 2000);
    // The next load clears the marks and maximises a restored dialog again.
    dlg.MaxButton()->click();
    EXPECT_EQ(dlg.size(), QSize(850, 490));
    Load(Copy());
    EXPECT_TRUE(dlg.Pane()->strip->marks.marks.empty());
    EXPECT_EQ(Enabled(dlg), "1111100");
    EXPECT_EQ(dlg.MaxButton()->state, 1);
    EXPECT_EQ(dlg.geometry(), dlg.screen()->availableGeometry());
}

TEST_F(CutDlgTest, CutsAtTheMarksBesideEarlierPiecesAndClosesWhenDone)
{
    const QString src = Copy();
    const QString stem = QFileInfo(src).path() + QStringLiteral("/-lesson_切分_");
    // A piece of an earlier cut holds one of the names.
    QFile earlier(stem + "001.mp4");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier piece");
    earlier.close();
    Load(src);
    // The later mark is set first; the pieces still come out in the order of time.
    MarkAt(dlg, 2000);
    MarkAt(dlg, 1000);
    dlg.Button(7)->click();
    EXPECT_TRUE(dlg.IsBusy());
    EXPECT_TRUE(dlg.ProgressBar()->isVisible());
    EXPECT_EQ(Enabled(dlg), "0000000");
    // Closing while the cut runs only brings a message; the dialog closes itself once the work is
    // done, with result 1.
    dlg.Close();
    EXPECT_EQ(prompts.Count(QStringLiteral("编辑正在处理中")), 1);
    ASSERT_TRUE(WaitUntil([&] { return !dlg.isVisible(); }, 120000));
    EXPECT_EQ(dlg.result(), 1);
    // Every piece takes the next free number; the box names them.
    EXPECT_EQ(prompts.boxes.last(), QStringLiteral("提示|视频切分已完成\n") + stem + "000 (2).mp4\n" + stem +
                                        "001 (2).mp4\n" + stem + "002 (2).mp4");
    // The clip has 100 pictures of 40 ms. The picture on a mark belongs to the piece before it: 0
    // to 25 are 26 pictures, 26 to 50 are 25, and 51 to 99 are 49.
    EXPECT_EQ(Frames(stem + "000 (2).mp4"), 26);
    EXPECT_EQ(Frames(stem + "001 (2).mp4"), 25);
    EXPECT_EQ(Frames(stem + "002 (2).mp4"), 49);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier piece"));
    // 000.mp4 and 002.mp4 were free, yet the pieces share the suffix (2), so one cut stays
    // together as a set. Two marks make three pieces, so there is no 003.
    for (const char* n : {"000.mp4", "002.mp4", "003 (2).mp4"})
        EXPECT_FALSE(QFile::exists(stem + n)) << n;
}

TEST_F(CutDlgTest, AFailedCutKeepsTheDialogAndItsMarks)
{
    const QString src = Copy();
    Load(src);
    MarkAt(dlg, 1000);
    // Removed after loading, so that it is the cut that fails and not the opening.
    QFile::remove(src);
    dlg.Button(7)->click();
    ASSERT_TRUE(WaitUntil([&] { return !dlg.IsBusy(); }, 60000));
    EXPECT_EQ(prompts.Count(QStringLiteral("异常|")), 1) << prompts.boxes.join(" / ").toStdString();
    EXPECT_EQ(prompts.Count(QStringLiteral("视频切分已完成")), 0);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.ProgressBar()->isVisible());
    // The marks survive, so the user can start again without setting them anew.
    EXPECT_EQ(dlg.Pane()->strip->marks.marks, std::vector<int>{1000});
    EXPECT_EQ(Enabled(dlg), "1111111");
    // The source is gone and no partial output may remain; hidden files are listed too, as
    // entryList leaves them out by default.
    EXPECT_TRUE(QDir(QFileInfo(src).path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(DeleteDlgTest, MarkCaptionAndStatesFollowTheMarks)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("视频删除"));
    EXPECT_EQ(dlg.size(), QSize(842, 518));
    EXPECT_EQ(Captions(dlg), (QStringList{"打开", "播放", "前一帧", "后一帧", "标记头", "撤销标记", "开始删除"}));
    EXPECT_EQ(dlg.Pane()->strip->marks.markMode, 2);
    dlg.OpenFile(Copy());
    // No button is on while loading, and play was already off before.
    EXPECT_EQ(Enabled(dlg), "0000000") << "the play button keeps its state";
    ASSERT_TRUE(WaitUntil([&] { return dlg.Button(1)->isEnabled(); }, 60000));
    EXPECT_EQ(Enabled(dlg), "1111100");

    // The steps build on each other, and boxes is the running total of messages. An open head can
    // be undone but doesn't enable start; one closed region does, even with a second head open.
    struct Step {
        const char* what;
        int ms; // < 0: undo with the cursor at -ms
        const char* caption;
        const char* enabled;
        int boxes;
    } steps[] = {
        {"head", 1000, "标记尾", "1111110", 0},
        {"tail too close, refused", 1200, "标记尾", "1111110", 1},
        {"tail", 2000, "标记头", "1111111", 1},
        {"head inside the region, refused", 1500, "标记头", "1111111", 2},
        {"second head", 3000, "标记尾", "1111111", 2},
        {"undo the open head", -2500, "标记头", "1111111", 2},
        {"undo the region under the cursor", -1500, "标记头", "1111100", 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.ms >= 0) {
            MarkAt(dlg, s.ms);
        } else {
            // -2500 becomes column 25.
            dlg.Pane()->strip->marks.cursor = -s.ms / 100;
            dlg.Button(6)->click();
        }
        EXPECT_EQ(dlg.Button(5)->text(), QString::fromUtf8(s.caption));
        EXPECT_EQ(Enabled(dlg), QString::fromLatin1(s.enabled));
        EXPECT_EQ(prompts.boxes.size(), s.boxes) << prompts.boxes.join(" / ").toStdString();
    }
    // An open head when the next file loads: the marks go, the caption follows.
    MarkAt(dlg, 1000);
    Load(Copy());
    EXPECT_EQ(dlg.Button(5)->text(), QStringLiteral("标记头"));
    EXPECT_EQ(Enabled(dlg), "1111100");
}

TEST_F(DeleteDlgTest, DeletesTheMarkedRegionsAndClosesWhenDone)
{
    const QString src = Copy("Lesson.mp4");
    const QString out = QFileInfo(src).path() + QStringLiteral("/Lesson_删除");
    // The output of an earlier run stays.
    QFile earlier(out + ".mp4");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier output");
    earlier.close();
    Load(src);
    // Later region first: the keep list is sorted all the same.
    MarkAt(dlg, 3000);
    MarkAt(dlg, 3600);
    MarkAt(dlg, 1000);
    MarkAt(dlg, 1600);
    std::vector<int> keep;
    dlg.Pane()->GetMarks(&keep);
    // The regions 1000 to 1600 and 3000 to 3600 are cut out; what remains is listed as pairs of
    // start and end, with INT_MAX for the end of the clip.
    EXPECT_EQ(keep, (std::vector<int>{0, 1000, 1600, 3000, 3600, INT_MAX}));
    dlg.Button(7)->click();
    EXPECT_TRUE(dlg.IsBusy());
    ASSERT_TRUE(WaitUntil([&] { return !dlg.isVisible(); }, 120000));
    EXPECT_EQ(prompts.boxes.last(), QStringLiteral("提示|视频删除已完成\n%1 (2).mp4").arg(out));
    // 0..1000, 1600..3000 and 3600..3960 ms, the frames on the bounds kept.
    EXPECT_EQ(Frames(out + " (2).mp4"), 26 + 36 + 10);
    // 17 is the length of the text written above, so the earlier file was not replaced.
    EXPECT_EQ(QFileInfo(out + ".mp4").size(), 17);
}

namespace {

// As in the fixture above, ready comes before the dialog because SetupDialogs has to run before a
// widget exists. Each test gets a new folder for its pictures and documents.
class CoverDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ready);
        ASSERT_TRUE(C().ok);
        dlg.show();
        dir = QString::fromStdString(edittest::MakeTempDir());
    }
    QString Picture(const QString& name, QColor colour, const char* format = "PNG")
    {
        QImage img(32, 24, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = dir + QLatin1Char('/') + name;
        // EXPECT instead of ASSERT, since ASSERT returns without a value and so can't stand in a
        // function that returns one.
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // Column 0 holds the row number, 1 the path and 2 the state of the batch.
    QStringList Column(int c) const
    {
        QStringList s;
        for (int i = 0; i < dlg.List()->rowCount(); ++i)
            s << dlg.List()->item(i, c)->text();
        return s;
    }
    bool ready = SetupDialogs();
    Prompts prompts;
    VideoCover dlg;
    QString dir;
};

// A PDF of pages of the given colours.
QString Pdf(const QString& path, const QList<QColor>& pages)
{
    QPdfWriter pdf(path);
    QPainter p(&pdf);
    for (int i = 0; i < pages.size(); ++i) {
        // A new page is begun only between colours, so the document has exactly as many pages as
        // the list, without an empty one at the end.
        if (i > 0)
            pdf.newPage();
        p.fillRect(QRect(0, 0, pdf.width(), pdf.height()), pages[i]);
    }
    // Ending the painter finishes the document; before that the file is not complete.
    p.end();
    return path;
}

QColor Middle(const QString& path)
{
    const QImage img(path);
    // A missing or unreadable picture gives an invalid colour, which Near refuses, so it can't
    // pass for black.
    return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
}

bool Near(QColor a, QColor b)
{
    // The margin leaves room for lossy pictures and rendered pages but still tells the test
    // colours apart.
    return a.isValid() && std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST_F(CoverDlgTest, TemplateInPixels)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("视频封面"));
    EXPECT_EQ(dlg.size(), QSize(817, 330));
    // Across, a unit is 7/4 pixel, and down it is 15/8: 219 * 7/4 = 383.25 gives 383, and 15 *
    // 15/8 = 28.125 gives 28.
    EXPECT_EQ(VideoCover::FromUnits(4, 15, 219, 127), QRect(7, 28, 383, 238));
    EXPECT_EQ(dlg.List()->geometry(), VideoCover::FromUnits(4, 15, 219, 127));
    EXPECT_EQ(dlg.Button(VideoCover::kAdd)->geometry(), VideoCover::FromUnits(42, 152, 39, 16));
    EXPECT_EQ(dlg.HeadPlace(), VideoCover::FromUnits(231, 90, 89, 58));
    EXPECT_EQ(dlg.font().pointSize(), 9);
    EXPECT_FALSE(dlg.MaxButton()->isVisible());
    EXPECT_EQ(dlg.HeadSeconds()->text(), QStringLiteral("5"));
    EXPECT_EQ(dlg.TailSeconds()->text(), QStringLiteral("5"));
    EXPECT_TRUE(dlg.OwnRadio()->isChecked());
    EXPECT_FALSE(dlg.PptRadio()->isChecked());
    // With no rows there is nothing to generate, remove or clear, while adding and choosing
    // pictures is possible from the start.
    for (int id : {VideoCover::kGenerate, VideoCover::kRemove, VideoCover::kClear})
        EXPECT_FALSE(dlg.Button(id)->isEnabled()) << id;
    for (int id : {VideoCover::kAdd, VideoCover::kHead, VideoCover::kTail, VideoCover::kSwap})
        EXPECT_TRUE(dlg.Button(id)->isEnabled()) << id;
    const QImage shot = dlg.grab().toImage();
    EXPECT_EQ(shot.pixelColor(dlg.HeadPlace().center()), QColor(0xFA, 0xFA, 0xFA));
    EXPECT_EQ(shot.pixelColor(dlg.HeadPlace().topLeft()), QColor(0x1E, 0x1E, 0x1E));
}

TEST_F(CoverDlgTest, RowsUpToSixDistinctVideos)
{
    QStringList videos;
    for (int i = 0; i < 7; ++i)
        videos << Copy();
    dlg.OpenFile(videos[0]);
    dlg.OpenFile(videos[0]);
    EXPECT_EQ(prompts.Count(QStringLiteral("此文件已添加")), 1);
    for (int i = 1; i < 6; ++i) {
        prompts.files << videos[i];
        dlg.Button(VideoCover::kAdd)->click();
    }
    EXPECT_EQ(Column(1), videos.mid(0, 6));
    // At the limit the button must not even open the file chooser, so the number of asks stays the
    // same. The button and the drop each bring one message.
    const int asks = prompts.fileAsks;
    dlg.Button(VideoCover::kAdd)->click();
    Drop(&dlg, {videos[6]});
    EXPECT_EQ(prompts.fileAsks, asks);
    EXPECT_EQ(prompts.Count(QStringLiteral("添加数量已经到达上限")), 2);
    EXPECT_EQ(dlg.List()->rowCount(), 6);

    dlg.List()->selectRow(1);
    dlg.Button(VideoCover::kRemove)->click();
    // The rows are numbered again after a removal, and the selection stays at index 1, now on the
    // row that moved up.
    EXPECT_EQ(Column(0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Column(1), (QStringList{videos[0], videos[2], videos[3], videos[4], videos[5]}));
    EXPECT_EQ(dlg.List()->currentRow(), 1);
    dlg.Button(VideoCover::kClear)->click();
    EXPECT_EQ(dlg.List()->rowCount(), 0);
    for (int id : {VideoCover::kGenerate, VideoCover::kRemove, VideoCover::kClear})
        EXPECT_FALSE(dlg.Button(id)->isEnabled()) << id;
}

TEST_F(CoverDlgTest, PicturesThatLoadSwapAndDurations)
{
    const QString red = Picture("-red %d.png", Qt::red);
    const QString text = dir + "/text.png";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // One answer for each click: a good picture, a file that is no picture, and a cancelled
    // choice. The last two leave the head as it was, and only the bad file brings a message.
    prompts.files << red << text << QString();
    dlg.Button(VideoCover::kHead)->click();
    dlg.Button(VideoCover::kHead)->click();
    dlg.Button(VideoCover::kHead)->click(); // cancelled
    EXPECT_EQ(dlg.HeadPath(), red);
    EXPECT_EQ(prompts.Count(QStringLiteral("提示|")), 1);
    EXPECT_TRUE(dlg.TailImage().isNull());
    EXPECT_TRUE(Near(dlg.grab().toImage().pixelColor(dlg.HeadPlace().center()), Qt::red));
    // One picture swapped: the other side is empty, and shows so.
    dlg.Button(VideoCover::kSwap)->click();
    EXPECT_TRUE(dlg.HeadPath().isEmpty());
    EXPECT_TRUE(dlg.HeadImage().isNull());
    EXPECT_EQ(dlg.TailPath(), red);
    const QImage shot = dlg.grab().toImage();
    EXPECT_EQ(shot.pixelColor(dlg.HeadPlace().center()), QColor(0xFA, 0xFA, 0xFA));
    EXPECT_TRUE(Near(shot.pixelColor(dlg.TailPlace().center()), Qt::red));

    // Blanks around a number are ignored; empty, negative, fractional or other text counts as 0,
    // and a number too large for an int is held at INT_MAX.
    struct {
        const char* text;
        int seconds;
    } durations[] = {{"5", 5}, {" 7 ", 7}, {"", 0}, {"abc", 0}, {"-3", 0}, {"2.5", 0}, {"99999999999", INT_MAX}};
    for (auto d : durations)
        EXPECT_EQ(VideoCover::Seconds(QString::fromUtf8(d.text)), d.seconds) << d.text;
}

TEST_F(CoverDlgTest, BatchInListOrderWithAFailingRow)
{
    const QString a = Copy(), b = Copy("gone.mp4"), c = Copy();
    for (const QString& v : {a, b, c})
        dlg.OpenFile(v);
    ASSERT_EQ(dlg.List()->rowCount(), 3);
    // No picture: nothing starts.
    dlg.Button(VideoCover::kGenerate)->click();
    EXPECT_EQ(prompts.Count(QStringLiteral("请设置头尾封面!")), 1);
    EXPECT_FALSE(dlg.IsBusy());
    EXPECT_TRUE(dlg.Button(VideoCover::kGenerate)->isEnabled());

    ASSERT_TRUE(dlg.SetHeadPicture(Picture("head.jpg", Qt::blue, "JPEG")));
    dlg.HeadSeconds()->setText(QStringLiteral("1"));
    dlg.TailSeconds()->setText(QStringLiteral("x"));
    // Removed after it was listed, so the row fails in the middle of the batch and the row after
    // it shows whether the batch goes on.
    QFile::remove(b);
    dlg.Button(VideoCover::kGenerate)->click();
    EXPECT_TRUE(dlg.IsBusy());
    for (int id : {VideoCover::kGenerate, VideoCover::kHead, VideoCover::kTail, VideoCover::kSwap, VideoCover::kAdd,
                   VideoCover::kRemove, VideoCover::kClear})
        EXPECT_FALSE(dlg.Button(id)->isEnabled()) << id;
    EXPECT_FALSE(dlg.HeadSeconds()->isEnabled());
    // Collects each new state of the first row as the wait polls it. At least three entries mean
    // that a progress value was seen between 0% and the final text.
    QStringList seen;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QString t = dlg.List()->item(0, 2)->text();
            if (seen.isEmpty() || seen.last() != t)
                seen << t;
            return !dlg.IsBusy();
        },
        180000));
    EXPECT_EQ(Column(2), (QStringList{"已完成", "失败", "已完成"}));
    EXPECT_EQ(seen.first(), QStringLiteral("0%"));
    EXPECT_GE(seen.size(), 3) << seen.join(" ").toStdString();
    // Only the two finished outputs are named. The sources have the same file name, but each
    // output lies beside its source.
    EXPECT_EQ(prompts.boxes.last(), QStringLiteral("提示|编辑已完成\n%1\n%2")
                                        .arg(Edit_Dlg::MakeOutputName(a, QStringLiteral("_封面")),
                                             Edit_Dlg::MakeOutputName(c, QStringLiteral("_封面"))));
    for (int id : {VideoCover::kGenerate, VideoCover::kHead, VideoCover::kTail, VideoCover::kSwap, VideoCover::kAdd,
                   VideoCover::kRemove, VideoCover::kClear})
        EXPECT_TRUE(dlg.Button(id)->isEnabled()) << id;
    for (const QString& v : {a, c}) {
        const QString out = Edit_Dlg::MakeOutputName(v, QStringLiteral("_封面"));
        // One second of head picture at 25 pictures a second, then the 100 of the clip. The tail
        // adds none: it has no picture, and its text "x" counts as 0 seconds.
        EXPECT_EQ(Frames(out), 25 + 100) << out.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Edit_Dlg::MakeOutputName(b, QStringLiteral("_封面"))));
}

TEST_F(CoverDlgTest, SlidesFromAPresentationThroughAStubConverter)
{
    // The stub copies $STUB_PDF to OUTDIR/NAME.pdf, as the converter writes it.
    const QString stub = dir + "/convert";
    QFile script(stub);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The loop shifts until one argument is left, which is the presentation, and remembers the
    // value after --outdir on the way. With an empty STUB_PDF the script writes nothing yet exits
    // with 0, so success has to be judged by the file and not by the exit code.
    script.write("#!/bin/sh\nout=\nwhile [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; shift; done\n"
                 "name=$(basename \"$1\")\n[ -n \"$STUB_PDF\" ] && cp \"$STUB_PDF\" \"$out/${name%.*}.pdf\"\nexit 0\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString deck = dir + "/-课件 1.pptx";
    // An empty file is enough, as the stub uses only its name.
    QFile(deck).open(QIODevice::WriteOnly);
    const QString two = Pdf(dir + "/two.pdf", {Qt::red, Qt::blue});
    const QString one = Pdf(dir + "/one.pdf", {Qt::green});
    QFile text(dir + "/text.pdf");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a document");
    text.close();

    // Runs one import: the variable reaches the stub through the inherited environment, and the
    // queued file answers the chooser that the radio button opens.
    auto import = [&](const QString& presentation, const QString& pdf) {
        qputenv("STUB_PDF", pdf.toUtf8());
        prompts.files << presentation;
        dlg.PptRadio()->click();
    };
    SlideExport::SetTools(dir + "/missing", QString());
    import(deck, two);
    EXPECT_EQ(prompts.boxes.last(), QStringLiteral("提示|没有安装office"));
    // The choice of slides stays selected after a failed import, so own pictures can't be picked
    // until the other radio button is clicked.
    EXPECT_FALSE(dlg.Button(VideoCover::kHead)->isEnabled());
    SlideExport::SetTools(stub, QString());
    import(dir + "/gone.pptx", two);
    EXPECT_EQ(prompts.boxes.last(), QStringLiteral("提示|PPT不存在"));
    import(deck, QString()); // the converter writes nothing
    EXPECT_EQ(prompts.boxes.last(), QStringLiteral("提示|PPT转换异常"));
    import(deck, dir + "/text.pdf"); // a PDF without a page
    EXPECT_EQ(prompts.boxes.mid(prompts.boxes.size() - 2),
              (QStringList{"提示|所选PPT一页都没有，请正确选择！", "提示|PPT转换异常"}));
    EXPECT_TRUE(dlg.HeadPath().isEmpty());
    EXPECT_TRUE(dlg.TailPath().isEmpty());

    // Taken before the successful imports, to show later that they bring no message.
    const int boxes = prompts.boxes.size();
    import(deck, two);
    EXPECT_TRUE(Near(Middle(dlg.HeadPath()), Qt::red));
    EXPECT_TRUE(Near(Middle(dlg.TailPath()), Qt::blue));
    const QString firstTail = dlg.TailPath();
    // One slide: a new head, the tail kept, no slide of the earlier deck taken.
    import(deck, one);
    EXPECT_TRUE(Near(Middle(dlg.HeadPath()), Qt::green));
    EXPECT_EQ(dlg.TailPath(), firstTail);
    EXPECT_TRUE(Near(Middle(dlg.TailPath()), Qt::blue));
    // The new head lies in another folder than the tail kept from the first deck, so the second
    // import doesn't overwrite that tail.
    EXPECT_NE(QFileInfo(dlg.HeadPath()).path(), QFileInfo(firstTail).path());
    EXPECT_EQ(prompts.boxes.size(), boxes);
    // Cancelling the choice leaves everything as it was.
    prompts.files << QString();
    dlg.PptRadio()->click();
    EXPECT_TRUE(Near(Middle(dlg.HeadPath()), Qt::green));
    dlg.OwnRadio()->click();
    EXPECT_TRUE(dlg.Button(VideoCover::kHead)->isEnabled());
    // Tools and environment belong to the whole process, so they are put back for the tests that
    // follow.
    SlideExport::SetTools(QString(), QString());
    qunsetenv("STUB_PDF");
}

TEST(SlideExportTest, ARealTwoPagePresentation)
{
    // There is no fixture here, so the application is set up by hand. No tools are set either: the
    // export uses the default converter.
    ASSERT_TRUE(SetupDialogs());
    const QString dir = QString::fromStdString(edittest::MakeTempDir());
    const QString deck = dir + "/-deck 1.fodp";
    QFile f(deck);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A presentation as a single XML file, so it can be written as text without an archive. Each
    // page has one rectangle from the top left corner that covers the middle, where the colour is
    // read.
    f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:automatic-styles>
  <style:style style:name="r" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#e01010" draw:stroke="none"/></style:style>
  <style:style style:name="b" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#1010e0" draw:stroke="none"/></style:style>
 </office:automatic-styles>
 <office:body><office:presentation>
  <draw:page draw:name="1"><draw:rect draw:style-name="r" svg:x="0cm" svg:y="0cm" svg:width="28cm" svg:height="21cm"/></draw:page>
  <draw:page draw:name="2"><draw:rect draw:style-name="b" svg:x="0cm" svg:y="0cm" svg:width="28cm" svg:height="21cm"/></draw:page>
 </office:presentation></office:body>
</office:document>
)");
    f.close();
    SlideExport slides;
    QString head, tail;
    ASSERT_EQ(slides.Export(deck, &head, &tail), SlideExport::kDone);
    EXPECT_TRUE(Near(Middle(head), QColor(0xe0, 0x10, 0x10)));
    EXPECT_TRUE(Near(Middle(tail), QColor(0x10, 0x10, 0xe0)));
}
