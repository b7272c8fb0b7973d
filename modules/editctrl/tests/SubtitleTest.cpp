// The subtitle tool's timeline rules, its text file and the tool offscreen.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "EditCtrlTestUtil.h"
#include "EditTestUtil.h"
#include "Edit_Player.h"
#include "SubtitleFile.h"
#include "SubtitleText.h"
#include "SubtitleTimeline.h"
#include "VideoPlayer.h"
#include "VideoSubtitle.h"

using namespace editctrltest;
namespace fs = std::filesystem;

namespace {

// Fills just the three values that the text file carries; the colour and the rest keep their
// defaults.
SubtitleItem Sub(int start, int end, const char* text)
{
    SubtitleItem s;
    s.startMs = start;
    s.endMs = end;
    s.text = text;
    return s;
}

// A literal's bytes, NULs included.
template <size_t N> std::string Bytes(const char (&s)[N])
{
    // N counts the closing NUL, which is dropped. A string built from the bare pointer would end
    // at the first NUL inside the literal.
    return std::string(s, N - 1);
}

std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Reduces a list to its start and end times, so that lists can be compared without regard to text
// and colour.
std::vector<std::pair<int, int>> Times(const std::vector<SubtitleItem>& items)
{
    std::vector<std::pair<int, int>> t;
    for (const SubtitleItem& s : items)
        t.emplace_back(s.startMs, s.endMs);
    return t;
}

} // namespace

// Add cuts at a time: the new piece ends there and starts 1 ms after the piece before it, or at 0
// if it is the first. Cuts at 2500 and 4000 therefore give 0-2500 and 2501-4000. An empty string
// means success; a refusal returns one of the class's messages.
TEST(SubtitleTimeline, CutsTheTimelineIntoConsecutivePieces)
{
    std::vector<SubtitleItem> items;
    SubtitleItem model;
    model.colour = 0x0000FF;
    model.text = "model";
    SubtitleTimeline line(items, model);
    // Starts at a value that no call below returns, so the -1 after a refusal must have been
    // written by Add.
    int index = 7;
    EXPECT_EQ(line.Add(300, 6000, &index), SubtitleTimeline::kTooCloseToStart);
    EXPECT_EQ(index, -1);
    // A video of no length: t becomes 0 and is refused.
    EXPECT_EQ(line.Add(2500, 0, &index), SubtitleTimeline::kTooCloseToStart);
    EXPECT_TRUE(line.Add(2500, 6000, &index).isEmpty());
    EXPECT_EQ(index, 0);
    // A new piece takes its colour from the model but not its text.
    EXPECT_EQ(items[0].colour, 0x0000FFu);
    EXPECT_TRUE(items[0].text.empty());
    // Only 300 ms after the end of the first piece, so the new one would be too short.
    EXPECT_EQ(line.Add(2800, 6000, &index), SubtitleTimeline::kTooCloseToPrevious);
    EXPECT_TRUE(line.Add(4000, 6000, &index).isEmpty());
    EXPECT_EQ(index, 1);
    EXPECT_EQ(line.Add(1000, 6000, &index), SubtitleTimeline::kOccupied);
    // An end time belongs to its piece, so cutting again at exactly 4000 counts as occupied.
    EXPECT_EQ(line.Add(4000, 6000, &index), SubtitleTimeline::kOccupied);
    EXPECT_EQ(Times(items), (std::vector<std::pair<int, int>>{{0, 2500}, {2501, 4000}}));

    // Heads and tails move only between the neighbours, 5 ms away at least.
    const struct {
        // The rows run in order on the same list, and each accepted one changes what the next
        // meets. With the first tail at 2500, a head at 2503 is 3 ms away and refused, while 2505
        // is taken. The tail limit for the last piece is the video's end: 5996 is 4 ms from 6000
        // and refused, 5995 is taken. Index 5 does not exist; that call reports no error and moves
        // nothing.
        bool head;
        int c, t;
        bool ok;
    } marks[] = {
        {true, 1, 2503, false},  {true, 1, 2505, true},  {true, 1, 3000, true},   {true, 1, 3996, false},
        {true, 0, 0, false},     {true, 0, 5, true},     {false, 1, 5996, false}, {false, 1, 5995, true},
        {false, 0, 2999, false}, {false, 0, 2990, true}, {true, 5, 100, true},
    };
    for (const auto& m : marks) {
        // Only a tail needs the length of the video, as the last piece has no neighbour after it.
        const QString r = m.head ? line.MarkHead(m.c, m.t) : line.MarkTail(m.c, m.t, 6000);
        EXPECT_EQ(r.isEmpty(), m.ok) << m.head << " " << m.c << " " << m.t;
        if (!m.ok) {
            EXPECT_EQ(r, SubtitleTimeline::kBadMark);
        }
    }
    EXPECT_EQ(Times(items), (std::vector<std::pair<int, int>>{{5, 2990}, {3000, 5995}}));
}

TEST(SubtitleTimeline, TimeTexts)
{
    EXPECT_EQ(SubtitleTimeline::TimeText(0), QStringLiteral("0:00:00.000"));
    // 3723004 ms is 3600000 + 120000 + 3000 + 4: one hour, two minutes, three seconds and 4 ms.
    EXPECT_EQ(SubtitleTimeline::TimeText(3723004), QStringLiteral("1:02:03.004"));
    // Milliseconds are shown in full and not rounded, so this stays below one minute.
    EXPECT_EQ(SubtitleTimeline::TimeText(59999), QStringLiteral("0:00:59.999"));
}

TEST(SubtitleFile, LinesAndNames)
{
    // Only the extension of the file name is replaced; the dot in the folder /v.1 is left alone.
    EXPECT_EQ(subtitle_file::ExportName(QStringLiteral("/v/lesson.mp4")), QStringLiteral("/v/lesson_字幕.txt"));
    EXPECT_EQ(subtitle_file::ExportName(QStringLiteral("/v.1/lesson")), QStringLiteral("/v.1/lesson_字幕.txt"));
    EXPECT_EQ(subtitle_file::Format({Sub(0, 2500, "你好"), Sub(2501, 4000, "再见: a-b")}),
              "0-2500:你好\r\n2501-4000:再见: a-b\r\n");
    // The text starts after the first colon and may hold more colons and dashes. Blanks around the
    // numbers are allowed, and so is an empty text. Refused are an end that is not after its
    // start, a negative start, a part that is no number, a missing dash or colon, and a number too
    // large for an int.
    const struct {
        const char* line;
        bool ok;
        int start, end;
        const char* text;
    } lines[] = {
        {"1500-4000:大家好", true, 1500, 4000, "大家好"},
        {"0-1:a:b-c", true, 0, 1, "a:b-c"},
        {"10-20:", true, 10, 20, ""},
        {" 10 - 20 :x", true, 10, 20, "x"},
        {"3000-2000:abc", false, 0, 0, ""},
        {"5-5:x", false, 0, 0, ""},
        {"-5-10:x", false, 0, 0, ""},
        {"abc-100:x", false, 0, 0, ""},
        {"100:x", false, 0, 0, ""},
        {"1-100 x", false, 0, 0, ""},
        {"1-99999999999:x", false, 0, 0, ""},
    };
    for (const auto& l : lines) {
        int s = -1, e = -1;
        QString text;
        EXPECT_EQ(subtitle_file::ParseLine(QString::fromUtf8(l.line), &s, &e, &text), l.ok) << l.line;
        // The outputs are compared only after a success; a refused line makes no promise about
        // them here.
        if (l.ok) {
            EXPECT_EQ(s, l.start);
            EXPECT_EQ(e, l.end);
            EXPECT_EQ(text, QString::fromUtf8(l.text));
        }
    }
}

TEST(SubtitleFile, ReadsWholeFilesOrNothing)
{
    const std::string dir = edittest::MakeTempDir();
    SubtitleItem model;
    model.colour = 0x00FF00;
    // Stands in the target list before each read: a refusal must leave it there, and a success
    // must replace it and not append to it.
    const std::vector<SubtitleItem> before{Sub(1, 2, "old")};
    // GBK bytes of "你好" and "再见".
    const std::string nihao = "\xC4\xE3\xBA\xC3";
    const std::string zaijian = "\xD4\xD9\xBC\xFB";
    // Line numbers in the refusals count lines of the file, not subtitles. Blank lines are
    // skipped, and the last line needs no line end. In "controls" the NUL inside 0-1000 goes
    // before the line is parsed, so the time still reads as 1000. "huge-bad-line" has 1048576 - 16
    // + 2 = 1048562 bytes, just under the size limit, so it is refused for its format and not for
    // its size. A null firstText leaves the times unchecked as well.
    const struct {
        const char* name;
        std::string bytes;
        std::string refusal; // part of the box; empty: read
        std::vector<std::pair<int, int>> times;
        const char* firstText; // null: not checked
    } files[] = {
        {"crlf", "0-2500:你好\r\n2501-4000:再见\r\n", "", {{0, 2500}, {2501, 4000}}, "你好"},
        {"bom-lf-last",
         "\xEF\xBB\xBF"
         "0-2500:你好\n\n2501-4000:再见",
         "",
         {{0, 2500}, {2501, 4000}},
         "你好"},
        {"gbk", "0-2500:" + nihao + "\r\n2501-4000:" + zaijian + "\r\n", "", {{0, 2500}, {2501, 4000}}, "你好"},
        {"overlap", "0-3000:a\r\n1000-2000:b\r\n", "", {{0, 3000}, {1000, 2000}}, "a"},
        {"empty", "", "", {}, ""},
        {"bad-line",
         "0-2500:a\r\n3000-2000:b\r\n4000-5000:c\r\n",
         "字幕文件第2行格式错误，未导入\n3000-2000:b",
         {},
         ""},
        {"no-colon", "0-2500 a\r\n", "第1行格式错误", {}, ""},
        {"binary", std::string("0-1:\xFF\xFE\xFF\r\n"), "编码无法识别", {}, ""},
        {"too-big", std::string(1024 * 1024 + 1, '\n'), "超过1MB", {}, ""},
        // Out of order: read in the order of the start times, equal starts
        // by their ends, equal both in the file's order.
        {"sorted",
         "3000-4000:c\r\n1000-2000:b2\r\n0-1000:a\r\n1000-1500:b1\r\n",
         "",
         {{0, 1000}, {1000, 1500}, {1000, 2000}, {3000, 4000}},
         "a"},
        {"controls",
         Bytes("0-1\0"
               "000:a\0b\x01\tc\x7f\u0085d\r\r\n\x1b\r\n"),
         "",
         {{0, 1000}},
         "abcd"},
        {"longest-text", "0-1000:" + Repeat("字", subtitle_text::kMaxChars) + "\r\n", "", {{0, 1000}}, nullptr},
        {"too-long-text",
         "0-1000:a\r\n1000-2000:" + Repeat("字", subtitle_text::kMaxChars + 1) + "\r\n",
         "字幕文件第2行的字幕超过200个字，未导入\n" + Repeat("字", subtitle_text::kMaxQuoted) + "…",
         {},
         ""},
        {"most-together", Repeat("0-1000:x\r\n", subtitle_text::kMaxShownTogether), "", {}, nullptr},
        // The ninth shown at 500 ms is the file's first line, once sorted.
        {"too-many-together",
         "500-600:late\r\n" + Repeat("0-1000:x\r\n", subtitle_text::kMaxShownTogether),
         "字幕文件第1行：同一时刻显示的字幕超过8条，未导入",
         {},
         ""},
        // A whole file of one bad line: the box quotes its start only.
        {"huge-bad-line",
         std::string(1024 * 1024 - 16, 'y') + "\r\n",
         "字幕文件第1行格式错误，未导入\n" + std::string(80, 'y') + "…",
         {},
         ""},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = dir + "/" + f.name + ".txt";
        edittest::WriteFile(path, f.bytes);
        std::vector<SubtitleItem> items = before;
        const QString r = subtitle_file::Read(QString::fromStdString(path), model, &items);
        if (!f.refusal.empty()) {
            EXPECT_TRUE(r.contains(QString::fromStdString(f.refusal))) << r.toStdString();
            // Bounds the whole message, so even a bad line of nearly 1 MB cannot blow up the box.
            EXPECT_LE(r.size(), 140) << "a box quotes only the start of a text";
            EXPECT_EQ(Times(items), Times(before));
            continue;
        }
        EXPECT_TRUE(r.isEmpty()) << r.toStdString();
        if (f.firstText) {
            EXPECT_EQ(Times(items), f.times);
        }
        if (f.firstText && !items.empty()) {
            EXPECT_EQ(items[0].text, f.firstText);
            // The file holds no colours, so each item read takes the model's.
            EXPECT_EQ(items[0].colour, 0x00FF00u);
        }
    }
    std::vector<SubtitleItem> items = before;
    EXPECT_FALSE(subtitle_file::Read(QString::fromStdString(dir + "/missing.txt"), model, &items).isEmpty());
    EXPECT_EQ(Times(items), Times(before));

    // Written through a rename; a folder that cannot take it says so.
    const QString out = QString::fromStdString(dir + "/out.txt");
    EXPECT_TRUE(subtitle_file::Write(out, {Sub(0, 2500, "你好"), Sub(2501, 4000, "再见")}).isEmpty());
    EXPECT_EQ(edittest::ReadFile(out.toStdString()), "0-2500:你好\r\n2501-4000:再见\r\n");
    EXPECT_FALSE(subtitle_file::Write(QString::fromStdString(dir + "/no/such/out.txt"), before).isEmpty());
    // rfind with position 0 tests the beginning of the name alone: 0 means that it starts with
    // .tav-, and no such temporary file may remain after a good or a failed write.
    for (const std::string& n : edittest::ListDir(dir))
        EXPECT_NE(n.rfind(".tav-", 0), 0u) << n;
}

// Opens a clip of 6 seconds in the tool before each test. Every test gets its own folder, so the
// files it writes need no cleaning up between tests.
class VideoSubtitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ready);
        // Blanks, quotes and Chinese characters in the folder name check that the path reaches the
        // engine whole.
        dir = edittest::MakeTempDir() + "/字幕 'x'";
        fs::create_directories(dir);
        clip = QString::fromStdString(dir + "/lesson.mp4");
        edittest::ClipSpec spec;
        spec.seconds = 6;
        ASSERT_TRUE(edittest::MakeClip(clip.toStdString(), spec));
        dlg.Initialise();
        dlg.show();
        dlg.OpenFile(clip);
        // Opening finishes later through the event loop; this button being enabled is the sign
        // that the video is loaded.
        ASSERT_TRUE(WaitUntil([&] { return dlg.Button(5)->isEnabled(); }, 60000));
    }
    // Members are initialised in the order of declaration, so the setup runs before the dialog
    // below is built.
    bool ready = SetupDialogs();
    Prompts prompts;
    VideoSubtitle dlg;
    std::string dir;
    QString clip;
};

TEST_F(VideoSubtitleTest, BuildsExportsImportsAndBurnsSubtitles)
{
    // An encoded clip rarely has exactly the length asked for, hence the tolerance.
    EXPECT_NEAR(dlg.DurationMs(), 6000, 150);
    // This button burns the subtitles in, so it stays disabled as long as the list is empty.
    EXPECT_FALSE(dlg.Button(10)->isEnabled());
    EXPECT_EQ(dlg.AddAt(2500), 0);
    EXPECT_TRUE(dlg.Button(10)->isEnabled());
    EXPECT_EQ(dlg.AddAt(4000), 1);
    EXPECT_EQ(dlg.List()->item(1, 1)->text(), QStringLiteral("0:00:02.501"));
    // Typed texts; a line break becomes a space.
    dlg.EditText(0);
    EXPECT_TRUE(dlg.Editor()->isVisible());
    // Quote, colon, backslash and percent sign are kept as plain text; the exported file is
    // compared with them further down.
    dlg.Editor()->setText(QStringLiteral("你好 ' : \\ %d"));
    dlg.EndEdit();
    dlg.EditText(1);
    dlg.Editor()->setText(QStringLiteral("再见\nagain"));
    dlg.EndEdit();
    EXPECT_FALSE(dlg.Editor()->isVisible());
    EXPECT_EQ(dlg.Subtitles()[1].text, "再见 again");
    EXPECT_EQ(dlg.List()->item(1, 3)->text(), QStringLiteral("再见 again"));
    // A pasted text loses its control characters and what is beyond the
    // length a subtitle may hold, with a box naming its row.
    dlg.EditText(1);
    // 1002 characters, two of them control characters. Those go first and do not count towards the
    // limit, so 200 letters z remain, and the box quotes 80 of them.
    dlg.Editor()->setText(QString(QChar(0)) + QStringLiteral("\x1b") + QString(1000, QLatin1Char('z')));
    dlg.EndEdit();
    EXPECT_EQ(dlg.Subtitles()[1].text, std::string(subtitle_text::kMaxChars, 'z'));
    EXPECT_EQ(prompts.Count(QStringLiteral("第2条字幕超过200个字，只保留前200个字\n") + QString(80, QLatin1Char('z')) +
                            QStringLiteral("…")),
              1);
    // Puts the earlier text back, as the export below is compared byte by byte.
    dlg.EditText(1);
    dlg.Editor()->setText(QStringLiteral("再见\nagain"));
    dlg.EndEdit();

    dlg.Button(12)->click();
    EXPECT_EQ(prompts.Count(QStringLiteral("字幕已保存")), 1);
    const std::string file = dir + "/lesson_字幕.txt";
    EXPECT_EQ(edittest::ReadFile(file), "0-2500:你好 ' : \\ %d\r\n2501-4000:再见 again\r\n");

    // A damaged file changes nothing; a good one replaces the list.
    edittest::WriteFile(dir + "/bad.txt", "0-100:a\r\nnonsense\r\n");
    prompts.answer = QMessageBox::Ok;
    prompts.files << QString::fromStdString(dir + "/bad.txt");
    dlg.Button(11)->click();
    EXPECT_EQ(prompts.Count(QStringLiteral("第2行格式错误")), 1);
    EXPECT_EQ(dlg.Subtitles().size(), 2u);
    edittest::WriteFile(file, "500-1500:一\r\n2000-3000:二\n");
    prompts.files << QString::fromStdString(file);
    dlg.Button(11)->click();
    // The question comes before the file is read, so the damaged file has caused one as well: two
    // in all.
    EXPECT_EQ(prompts.Count(QStringLiteral("直接导入会清空当前列表的数据")), 2);
    ASSERT_EQ(dlg.Subtitles().size(), 2u);
    EXPECT_EQ(dlg.Subtitles()[1].text, "二");
    EXPECT_EQ(dlg.List()->item(0, 3)->text(), QStringLiteral("一"));

    // Undo the last, burn the first in.
    dlg.SelectSubtitle(1);
    // Removes the last subtitle, leaving the one from 500 to 1500 for the burn.
    dlg.OnUndoMark();
    EXPECT_EQ(dlg.Subtitles().size(), 1u);
    dlg.Button(10)->click();
    EXPECT_TRUE(dlg.IsBusy());
    // Waits for the closing message and not just for an idle dialog, since a failed job would also
    // end idle.
    ASSERT_TRUE(WaitUntil([&] { return prompts.Count(QStringLiteral("视频字幕制作已完成")) == 1; }, 120000));
    EXPECT_TRUE(edittest::Exists(dir + "/lesson_字幕.mp4"));
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(VideoSubtitleTest, AFailedBurnKeepsTheDialogAndItsSubtitles)
{
    ASSERT_EQ(dlg.AddAt(2500), 0);
    // The source goes away: the job fails.
    fs::rename(clip.toStdString(), dir + "/moved.mp4");
    dlg.Button(10)->click();
    ASSERT_TRUE(WaitUntil([&] { return !dlg.IsBusy(); }, 60000));
    EXPECT_EQ(prompts.Count(QStringLiteral("视频字幕制作已完成")), 0);
    EXPECT_GE(prompts.boxes.filter(QStringLiteral("异常|")).size(), 1);
    // A success closes the dialog, but a failure must not: the subtitles exist only in it and the
    // user may try again.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Subtitles().size(), 1u);
    EXPECT_TRUE(dlg.Button(10)->isEnabled());
    dlg.Close();
}
