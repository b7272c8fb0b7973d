// The watermark tool, its settings, the font dialog and the preview.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "CDialogFontSet.h"
#include "CWaterPerviewDlg.h"
#include "ColorButton.h"
#include "EditCtrlTestUtil.h"
#include "EditTestUtil.h"
#include "FindFontFace.h"
#include "FontMapping.h"
#include "ImgButton.h"
#include "IniWaterMark.h"
#include "PathUtil.h"
#include "TextPicture.h"
#include "VideoWaterMark.h"
#include "ini/Profile.h"

using namespace editctrltest;
namespace fs = std::filesystem;

namespace {

// Copies at most 31 UTF-16 units, which leaves the last place of the 32-unit Win32 face name for
// the terminator; a longer name is cut. As in Win32, a negative height means the character height
// and a positive one the cell height.
LOGFONTW Font(int height, const QString& face, int weight = 400)
{
    LOGFONTW f;
    f.lfHeight = height;
    f.lfWeight = weight;
    const std::u16string u = face.toStdU16String();
    std::copy_n(u.begin(), std::min<size_t>(u.size(), 31), f.lfFaceName);
    return f;
}

// The string is read up to the first zero unit, so lfFaceName must be terminated.
QString Face(const LOGFONTW& f)
{
    return QString::fromStdU16String(std::u16string(f.lfFaceName));
}

struct MarkClips {
    QString dir;
    QString a, b; // 160x120 2-s clips
    QString picture;
    bool ok = false;
};

// Made once and shared. The folder and file names carry a percent sign, spaces, single quotes and
// an upper-case suffix on purpose, so the tests also cover how such paths are passed on. The logo
// is plain blue so that its place can be found again by colour in a lossy video frame.
const MarkClips& Clips()
{
    static MarkClips c = [] {
        MarkClips c;
        const std::string dir = edittest::MakeTempDir() + "/水印 %d";
        fs::create_directories(dir);
        c.dir = QString::fromStdString(dir);
        c.a = c.dir + "/Clip.MP4";
        c.b = c.dir + "/b.mp4";
        c.picture = c.dir + "/logo 'x'.png";
        QImage logo(30, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        c.ok = edittest::MakeClip(c.a.toStdString()) && edittest::MakeClip(c.b.toStdString()) && logo.save(c.picture);
        return c;
    }();
    return c;
}

class WaterMarkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ready);
        // The settings live in a file beside the program and outlast a test. Removing it makes
        // every test of this fixture start from the defaults; a missing file does no harm, as
        // remove() then just returns false.
        QFile::remove(GetExeDir() + QStringLiteral("set.ini"));
    }
    bool ready = SetupDialogs();
    Prompts prompts;
};

} // namespace

TEST_F(WaterMarkTest, SettingsKeepTextsFontAndColour)
{
    IniWaterMark ini;
    EXPECT_TRUE(ini.GetX1().isEmpty());
    EXPECT_TRUE(ini.GetContent2().isEmpty());
    // With no file there is still a face name, while height and colour come back as 0.
    LOGFONTW f = ini.GetFont();
    EXPECT_EQ(Face(f), QStringLiteral("仿宋"));
    EXPECT_EQ(f.lfHeight, 0);
    EXPECT_EQ(ini.GetColour(), 0u);

    ini.SetX1(QStringLiteral("abc"));
    EXPECT_EQ(ini.GetX1(), QStringLiteral("abc"));
    // 31 characters is the longest name that fits with its terminator, so losing one at the end
    // would show here.
    const QString longFace = QString(31, QChar(0x5B8B));
    LOGFONTW g = Font(-24, longFace, 700);
    g.lfItalic = 1;
    // Set to a value other than 0 so that the check below can show that this field is not stored:
    // it comes back as 0.
    g.lfOutPrecision = 3;
    g.lfCharSet = 134;
    ini.SetFont(g);
    // RGB() puts red into the low byte, so this is 0x030201.
    ini.SetColour(RGB(1, 2, 3));
    f = ini.GetFont();
    EXPECT_EQ(Face(f), longFace);
    EXPECT_EQ(f.lfHeight, -24);
    EXPECT_EQ(f.lfWeight, 700);
    EXPECT_EQ(f.lfItalic, 1);
    EXPECT_EQ(f.lfCharSet, 134);
    EXPECT_EQ(f.lfOutPrecision, 0);
    EXPECT_EQ(ini.GetColour(), RGB(1, 2, 3));
    // Byte fields keep the low byte.
    ini.WriteInt(QStringLiteral("FontItalic"), 257);
    EXPECT_EQ(ini.GetFont().lfItalic, 1);
    // Reads the file without IniWaterMark, which pins the section and key as they are spelled on
    // disk. Changing the spelling would lose the settings already saved.
    EXPECT_EQ(plat::ReadProfileString(ini.Path().toStdString(), "WaterMark", "FontFaceNam").value_or(""),
              longFace.toStdString());
    ini.Clear();
    EXPECT_TRUE(ini.GetX1().isEmpty());
    // Clear() empties the text fields but leaves the font, so the weight of 700 is still there.
    EXPECT_EQ(ini.GetFont().lfWeight, 700);
}

TEST_F(WaterMarkTest, FontNamesAndFontCheck)
{
    const QStringList names = LocalFontNames();
    ASSERT_FALSE(names.isEmpty());
    // The first character must lie beyond ASCII, so a font with just a Latin name has no place in
    // this list.
    for (const QString& n : names)
        EXPECT_GT(n.at(0).unicode(), 0x7F) << n.toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("文泉驿微米黑")));
    // The check accepts more than the list shows: mapped names such as "仿宋" and the Latin name of
    // a listed family pass as well. The machine must have this font installed.
    for (const char* face : {"文泉驿微米黑", "仿宋", "宋体", "WenQuanYi Micro Hei"}) {
        LOGFONTW f = Font(40, QString::fromUtf8(face));
        EXPECT_TRUE(FindFontFace(&f)) << face;
    }
    LOGFONTW none = Font(40, QStringLiteral("No Such Face"));
    EXPECT_FALSE(FindFontFace(&none));
    // A Chinese name draws with its family.
    EXPECT_TRUE(QFontMetricsF(FontFromLogFont(Font(-20, QStringLiteral("文泉驿微米黑")))).inFont(QChar(0x6C34)));
}

TEST_F(WaterMarkTest, FontDialogMapsTheCallersFontAndWritesOnSaveOnly)
{
    struct Case {
        int height, weight;
        int sizeIndex;
        bool bold;
    } cases[] = {{-24, 400, 5, false}, {18, 401, 3, true}, {0, 0, 4, false}, {100, 700, 4, true}};
    // Size entry i stands for the height 4 * i + 4. -24 loses its sign and gives entry 5; 18 falls
    // between 16 and 20 and gives the lower entry 3; 0 and 100 fit no entry and give entry 4,
    // which is 20. A weight above 400 counts as bold, so 401 is saved as 700.
    for (const Case& c : cases) {
        LOGFONTW f = Font(c.height, QStringLiteral("文泉驿微米黑"), c.weight);
        // A COLORREF holds blue in its high byte, so 0xFF0000 is blue and not red.
        COLORREF colour = 0xFF0000;
        CDialogFontSet dlg;
        // The dialog keeps both pointers and writes through them on save, so f and colour must
        // outlive it. SetFont() comes before Initialise(), which fills the controls from them.
        dlg.SetFont(&f, &colour);
        dlg.Initialise();
        dlg.show();
        EXPECT_EQ(dlg.SizeList()->currentIndex(), c.sizeIndex) << c.height;
        EXPECT_EQ(dlg.StyleButton(0)->highlighted, c.bold);
        EXPECT_EQ(dlg.FaceList()->currentText(), QStringLiteral("文泉驿微米黑"));
        // Blue is the fourth swatch (CDialogFontSet::kSwatchBlue).
        EXPECT_EQ(dlg.ColourChoice(), 8);
        EXPECT_TRUE(dlg.Swatch(3)->IsSelected());
        EXPECT_EQ(dlg.Swatch(3)->objectName(), QStringLiteral("c5060"));
        dlg.SaveButton()->click();
        EXPECT_EQ(dlg.result(), 1);
        // What is written is the height of the chosen entry and not the caller's own: -24 comes
        // back as 24, and 18 as 16.
        EXPECT_EQ(f.lfHeight, 4 * c.sizeIndex + 4);
        EXPECT_EQ(f.lfWeight, c.bold ? 700 : 400);
        EXPECT_EQ(colour, 0xFF0000u);
    }
    // A colour of no swatch is the custom colour, shown in the tenth swatch.
    LOGFONTW f = Font(-24, QStringLiteral("无此字体"));
    COLORREF colour = 0x123456;
    {
        CDialogFontSet dlg;
        dlg.SetFont(&f, &colour);
        dlg.Initialise();
        EXPECT_EQ(dlg.ColourChoice(), 0);
        EXPECT_TRUE(dlg.Swatch(9)->IsSelected());
        EXPECT_EQ(dlg.Swatch(9)->Color(), 0x123456u);
        // A face that is not available selects the first entry of the list.
        EXPECT_EQ(dlg.FaceList()->currentIndex(), 0);
        // Italic and underline on, then cancelled: nothing written.
        dlg.StyleButton(1)->click();
        dlg.StyleButton(2)->click();
        dlg.OnSwatch(CDialogFontSet::kSwatchRed);
        // Choosing a swatch copies its colour into the tenth one, where the current choice is
        // shown.
        EXPECT_EQ(dlg.Swatch(9)->Color(), 0x0081FFu);
        dlg.CancelButton()->click();
        EXPECT_EQ(dlg.result(), 2);
        EXPECT_EQ(colour, 0x123456u);
        EXPECT_EQ(f.lfItalic, 0);
        EXPECT_EQ(Face(f), QStringLiteral("无此字体"));
    }
    {
        CDialogFontSet dlg;
        dlg.SetFont(&f, &colour);
        dlg.Initialise();
        dlg.StyleButton(1)->click();
        // Sets the palette's result directly and calls the handler, so no palette window has to be
        // operated.
        dlg.Palette()->picked = 0x00AA00;
        dlg.OnPalette();
        EXPECT_EQ(dlg.Swatch(9)->Color(), 0x00AA00u);
        dlg.SaveButton()->click();
        EXPECT_EQ(colour, 0x00AA00u);
        EXPECT_EQ(f.lfItalic, 1);
        // The caller's face could not be found, so saving replaces it with the entry that was
        // selected instead.
        EXPECT_EQ(Face(f), LocalFontNames().first());
    }
    // The picked colour stays the custom colour for the next run.
    EXPECT_EQ(CDialogFontSet::ColourTable()[0].colour, 0x00AA00u);
}

TEST_F(WaterMarkTest, FontDialogKeepsAMappedFaceTheListLeavesOut)
{
    // "仿宋" is drawn by the family it is mapped to, which the list shows by
    // its own name: saving without a change keeps the caller's face.
    ASSERT_FALSE(LocalFontNames().contains(QStringLiteral("仿宋")));
    LOGFONTW f = Font(-24, QStringLiteral("仿宋"));
    COLORREF colour = 0x0000FF;
    // The second run starts from what the first one saved, so a face that changed on the way
    // through would show.
    for (int run = 0; run < 2; ++run) {
        CDialogFontSet dlg;
        dlg.SetFont(&f, &colour);
        dlg.Initialise();
        EXPECT_EQ(dlg.FaceList()->currentText(), QStringLiteral("仿宋"));
        // The caller's face is appended behind the local names, as the last entry.
        EXPECT_EQ(dlg.FaceList()->findText(QStringLiteral("仿宋")), dlg.FaceList()->count() - 1);
        dlg.SaveButton()->click();
        EXPECT_EQ(Face(f), QStringLiteral("仿宋"));
    }
}

TEST_F(WaterMarkTest, CornersAndCoordinates)
{
    int x = 0;
    int y = 0;
    // Choices 0 to 3 are top left, bottom left, top right and bottom right, with margins of 20
    // across and 15 down. For a 100 x 20 mark on 1280 x 720 the right column is 1280 - 100 - 20 =
    // 1160 and the lower row 720 - 20 - 15 = 685.
    const struct {
        int choice, x, y;
    } corners[] = {{0, 20, 15}, {1, 20, 685}, {2, 1160, 15}, {3, 1160, 685}};
    for (const auto& c : corners) {
        ASSERT_TRUE(VideoWaterMark::CornerPosition(c.choice, 1280, 720, 100, 20, &x, &y));
        EXPECT_EQ(QPoint(x, y), QPoint(c.x, c.y)) << c.choice;
    }
    // Known values beforehand show that an unknown choice leaves both outputs untouched.
    x = y = 7;
    EXPECT_FALSE(VideoWaterMark::CornerPosition(4, 1280, 720, 100, 20, &x, &y));
    EXPECT_EQ(QPoint(x, y), QPoint(7, 7));
    for (const char* good : {"-5", "0", "20", "-3", "1279"})
        EXPECT_TRUE(VideoWaterMark::IsCoordinate(QString::fromLatin1(good))) << good;
    // Just the plain spelling of a number passes: no plus sign, leading zero, fraction, space or
    // trailing letter. The last one has digits alone but exceeds a 32-bit int.
    for (const char* bad : {"+5", "05", "5.0", " 5", "12a", "", "abc", "99999999999"})
        EXPECT_FALSE(VideoWaterMark::IsCoordinate(QString::fromLatin1(bad))) << bad;
}

TEST_F(WaterMarkTest, ToolChecksSourcesAndSettings)
{
    ASSERT_TRUE(Clips().ok);
    VideoWaterMark dlg;
    dlg.Initialise();
    dlg.show();
    EXPECT_EQ(dlg.size(), QSize(660, 302));
    // Centred as the other tools open, not at the screen's corner.
    const QPoint centre = dlg.screen()->geometry().center() - dlg.geometry().center();
    // Halving odd sizes in whole pixels can shift a centre by one in each direction, hence the
    // tolerance of 2.
    EXPECT_LE(centre.manhattanLength(), 2) << centre.x() << "," << centre.y();
    EXPECT_EQ(dlg.Box(VideoWaterMark::kTextX)->text(), QStringLiteral("20"));
    EXPECT_EQ(dlg.Box(VideoWaterMark::kTextY)->text(), QStringLiteral("15"));
    const QSize screen = dlg.VideoSize();
    EXPECT_EQ(dlg.SizeLabel()->text(), QStringLiteral("视频像素：%1 X %2").arg(screen.width()).arg(screen.height()));
    EXPECT_FALSE(dlg.Button(VideoWaterMark::kGenerate)->isEnabled());

    dlg.OpenFile(Clips().dir + "/clip.mov");
    EXPECT_EQ(prompts.Count(QStringLiteral("媒体文件不是mp4")), 1);
    // The suffix is ".MP4", so the check for mp4 has to ignore case.
    dlg.OpenFile(Clips().a);
    dlg.OpenFile(Clips().a);
    EXPECT_EQ(prompts.Count(QStringLiteral("此文件已添加")), 1);
    dlg.OpenFile(Clips().b);
    EXPECT_EQ(dlg.List()->rowCount(), 2);
    // The cell carries the video's size in one int, the width in the high 16 bits: 160 * 65536 +
    // 120 = 10485880.
    EXPECT_EQ(dlg.List()->item(0, 0)->data(Qt::UserRole).toInt(), (160 << 16) + 120);
    EXPECT_EQ(dlg.SizeLabel()->text(), QStringLiteral("视频像素：160 X 120"));

    // Validation, first failure wins.
    struct Case {
        const char *text, *tx, *ty, *picture, *px, *py, *box;
    } cases[] = {
        {"", "20", "15", "", "20", "15", "请设置水印"},
        {"", "20", "15", "/no/such.png", "20", "15", "图像文件路径错误"},
        {"课", "", "15", "", "20", "15", "请设置文字水印坐标"},
        {"课", "12a", "15", "", "20", "15", "文字水印坐标值不合法"},
        {"课", "+5", "15", "", "20", "15", "文字水印坐标值不合法"},
        {"", "20", "15", "PIC", "05", "15", "图片水印坐标值不合法"},
        {"", "20", "15", "PIC", "20", "", "请设置图片水印坐标"},
        {"课", "-3", "15", "PIC", "20", "15", ""},
    };
    for (const Case& c : cases) {
        dlg.Box(VideoWaterMark::kText)->setText(QString::fromUtf8(c.text));
        dlg.Box(VideoWaterMark::kTextX)->setText(QString::fromLatin1(c.tx));
        dlg.Box(VideoWaterMark::kTextY)->setText(QString::fromLatin1(c.ty));
        dlg.Box(VideoWaterMark::kPicturePath)
            ->setText(QString::fromLatin1(c.picture) == "PIC" ? Clips().picture : QString::fromLatin1(c.picture));
        dlg.Box(VideoWaterMark::kPictureX)->setText(QString::fromLatin1(c.px));
        dlg.Box(VideoWaterMark::kPictureY)->setText(QString::fromLatin1(c.py));
        const QString box = dlg.Validate();
        if (*c.box)
            EXPECT_TRUE(box.contains(QString::fromUtf8(c.box))) << box.toStdString();
        else
            EXPECT_TRUE(box.isEmpty()) << box.toStdString();
    }
    // Every change reaches set.ini.
    EXPECT_EQ(IniWaterMark().GetX1(), QStringLiteral("-3"));
    EXPECT_EQ(IniWaterMark().GetContent2(), Clips().picture);

    // A corner follows the text's size on the selected video.
    dlg.TextPlace()->setCurrentIndex(3);
    const QSize t = dlg.TextSize();
    // The bottom right corner, with the same margins as above but the listed video's 160 x 120.
    EXPECT_EQ(dlg.Box(VideoWaterMark::kTextX)->text(), QString::number(160 - t.width() - 20));
    EXPECT_EQ(dlg.Box(VideoWaterMark::kTextY)->text(), QString::number(120 - t.height() - 15));
    dlg.PicturePlace()->setCurrentIndex(0);
    EXPECT_EQ(dlg.Box(VideoWaterMark::kPictureX)->text(), QStringLiteral("20"));

    // Deleting renumbers; with nothing selected it asks for a row.
    dlg.SelectRow(0);
    dlg.OnRemove();
    EXPECT_EQ(dlg.List()->rowCount(), 1);
    EXPECT_EQ(dlg.List()->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.List()->item(0, 1)->text(), Clips().b);
    // Unlike the merge dialog, this one selects no other row after a removal, so a second call
    // finds nothing to delete.
    dlg.OnRemove();
    EXPECT_EQ(prompts.Count(QStringLiteral("请选中需要删除的视频")), 1);
    dlg.OnClear();
    EXPECT_FALSE(dlg.Button(VideoWaterMark::kGenerate)->isEnabled());
}

TEST_F(WaterMarkTest, GeneratesEveryRowWithKeptMarksWhileTheyMatch)
{
    ASSERT_TRUE(Clips().ok);
    VideoWaterMark dlg;
    dlg.Initialise();
    dlg.show();
    dlg.OpenFile(Clips().a);
    dlg.OpenFile(Clips().b);
    dlg.Font() = Font(-16, QStringLiteral("仿宋"));
    dlg.Colour() = RGB(255, 0, 0);
    // Quote, colon, backslash and percent sign are characters that a filter description or format
    // string may treat as its own syntax; the job has to get through with them.
    dlg.Box(VideoWaterMark::kText)->setText(QStringLiteral("水印 ' : \\ %"));
    dlg.Box(VideoWaterMark::kPicturePath)->setText(Clips().picture);
    dlg.TextPlace()->setCurrentIndex(3);
    dlg.PicturePlace()->setCurrentIndex(0);

    // Kept marks from the preview: the picture enlarged to 60 x 40 at 50, 40.
    std::vector<WaterMarkItem> marks;
    ASSERT_TRUE(dlg.BuildMarks(marks));
    CWaterPerviewDlg preview(&dlg, [&](std::vector<WaterMarkItem> m) { dlg.KeepMarks(std::move(m)); });
    const std::string frame = edittest::MakeTempDir() + "/frame.png";
    QImage(160, 120, QImage::Format_RGB32).save(QString::fromStdString(frame));
    // The frame has the size of the clips, so positions in the preview are positions in the video.
    preview.Prepare(QString::fromStdString(frame), marks);
    ASSERT_EQ(preview.Marks().size(), 2u);
    // The marks come in a fixed order, the text first and the picture second.
    WaterMarkItem picture = preview.Marks()[1];
    picture.x = 50, picture.y = 40, picture.width = 60, picture.height = 40;
    std::vector<WaterMarkItem> kept{preview.Marks()[0], picture};
    // Stands in for the user's Yes in the preview. The boxes take over the kept position, and the
    // job must then use the kept size as well, which has no box.
    dlg.KeepMarks(kept);
    EXPECT_EQ(dlg.Box(VideoWaterMark::kPictureX)->text(), QStringLiteral("50"));
    EXPECT_EQ(dlg.Box(VideoWaterMark::kPictureY)->text(), QStringLiteral("40"));

    dlg.Button(VideoWaterMark::kGenerate)->click();
    EXPECT_TRUE(dlg.IsBusy());
    ASSERT_TRUE(WaitUntil([&] { return !dlg.IsBusy(); }, 120000));
    EXPECT_EQ(dlg.List()->item(0, 2)->text(), QStringLiteral("已完成"));
    EXPECT_EQ(dlg.List()->item(1, 2)->text(), QStringLiteral("已完成"));
    EXPECT_EQ(prompts.Count(QStringLiteral("编辑已完成")), 1);
    // The picture stands where it was kept, at its kept size.
    auto frameAt1 = [](const std::string& video) {
        const std::string png = edittest::MakeTempDir() + "/out.png";
        EXPECT_EQ(
            edittest::Tool({"-loglevel", "error", "-ss", "1", "-i", "file:" + video, "-frames:v", "1", "file:" + png}),
            0);
        return QImage(QString::fromStdString(png));
    };
    // One reference serves both outputs, because the two clips are made with the same settings.
    const QImage source = frameAt1(Clips().b.toStdString());
    for (const char* name : {"/Clip_水印.MP4", "/b_水印.mp4"}) {
        const QImage f = frameAt1((Clips().dir + name).toStdString());
        ASSERT_FALSE(f.isNull()) << name;
        // The kept picture covers x 50 to 109 and y 40 to 79. At its own 30 x 20 it would end at
        // 79, 59, so the last two points prove the enlarged size. The colour limits are loose
        // because the video is compressed with loss.
        for (QPoint in : {QPoint(52, 42), QPoint(80, 60), QPoint(107, 77)}) {
            const QColor c = f.pixelColor(in);
            EXPECT_TRUE(c.blue() > 200 && c.red() < 50 && c.green() < 50) << name << " " << in.x() << "," << in.y();
        }
        // Points to the upper left, right and below, a few pixels outside the picture, must still
        // look like the source.
        for (QPoint out : {QPoint(45, 35), QPoint(115, 60), QPoint(80, 85)})
            EXPECT_LT(std::abs(qGray(f.pixel(out)) - qGray(source.pixel(out))), 40) << name << " " << out.x();
    }
}

TEST(WaterPreview, WindowSizesHitsAndDrags)
{
    // Real-valued scale: never 0 x 0.
    EXPECT_EQ(CWaterPerviewDlg::ClientSize({640, 360}, {16, 39}, {1920, 1040}), QSize(656, 369));
    EXPECT_EQ(CWaterPerviewDlg::ClientSize({1920, 1080}, {16, 39}, {1920, 1040}), QSize(1780, 1001));
    EXPECT_EQ(CWaterPerviewDlg::ClientSize({1931, 1087}, {0, 0}, {1024, 768}), QSize(1024, 576));
    EXPECT_EQ(CWaterPerviewDlg::ClientSize({0, 0}, {0, 0}, {1024, 768}), QSize());

    WaterMarkItem a;
    a.x = 100, a.y = 100, a.width = 100, a.height = 50;
    WaterMarkItem b;
    b.x = 150, b.y = 120, b.width = 100, b.height = 50;
    const std::vector<WaterMarkItem> marks{a, b};
    // Code 0 is the inside, 1 to 4 are top, bottom, left and right, 5 to 7 the corners top left,
    // top right and bottom left, and -1 is a miss. An edge is also caught from a little outside: x
    // = 96 hits the left edge at 100, x = 94 does not. With proportional set, the corners answer
    // as the left or right edge.
    const struct {
        int x, y;
        bool proportional;
        int code, index;
    } hits[] = {
        {155, 130, false, 3, 1}, // on the overlap: the later mark, near its left edge
        {175, 145, false, 0, 1},   {120, 110, false, 0, 0}, {101, 101, false, 5, 0}, {101, 101, true, 3, 0},
        {101, 149, false, 7, 0},   {101, 149, true, 3, 0},  {199, 105, false, 6, 0}, {199, 105, true, 4, 0},
        {130, 99, false, 1, 0},    {130, 151, false, 2, 0}, {96, 120, false, 3, 0},  {94, 120, false, -1, -1},
        {300, 300, false, -1, -1},
    };
    for (const auto& h : hits) {
        // Neither a valid index nor the -1 of a miss, so the check also proves that HitTest()
        // writes it.
        int index = -2;
        EXPECT_EQ(CWaterPerviewDlg::HitTest(marks, h.x, h.y, h.proportional, &index), h.code) << h.x << "," << h.y;
        EXPECT_EQ(index, h.index) << h.x << "," << h.y;
    }

    // kind is a code from HitTest(), with 8 for the bottom right corner. Pulling the right edge
    // from 200 by -150 puts it at 50, left of the fixed edge at 100, so the mark becomes x = 50
    // with width 50. With proportional set, pulling the bottom by 50 doubles the height to 100 and
    // so the width to 200.
    const struct {
        int kind, dx, dy;
        bool proportional;
        QRect result;
    } drags[] = {
        {0, 5, -3, false, QRect(105, 97, 100, 50)},
        {4, -150, 0, false, QRect(50, 100, 50, 50)}, // the right edge past the left: swapped
        {4, -100, 0, false, QRect(100, 100, 1, 50)}, // never 0 wide
        {8, 20, 10, false, QRect(100, 100, 120, 60)},
        {4, 20, 0, true, QRect(100, 100, 120, 60)}, // 2 : 1 kept
        {2, 0, 50, true, QRect(100, 100, 200, 100)},
        {5, 10, 10, false, QRect(110, 110, 90, 40)},
    };
    for (const auto& d : drags) {
        // Drag() changes the mark it is given, so every case starts from a copy of a.
        WaterMarkItem m = a;
        CWaterPerviewDlg::Drag(m, d.kind, d.dx, d.dy, d.proportional, 20, 10);
        EXPECT_EQ(QRect(m.x, m.y, m.width, m.height), d.result) << d.kind << " " << d.dx << "," << d.dy;
    }
}

TEST_F(WaterMarkTest, PreviewKeepsPositionsOnYesOnly)
{
    const std::string frame = edittest::MakeTempDir() + "/frame.png";
    QImage(320, 240, QImage::Format_RGB32).save(QString::fromStdString(frame));
    WaterMarkItem text;
    text.text = "预览";
    text.font = Font(-20, QStringLiteral("仿宋"));
    text.x = 10, text.y = 20;
    for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        prompts.answer = answer;
        int calls = 0;
        // Declared outside the inner block because the callback writes to them by reference and
        // they are read after the dialog is gone.
        std::vector<WaterMarkItem> got;
        {
            CWaterPerviewDlg dlg(nullptr, [&](std::vector<WaterMarkItem> m) {
                ++calls;
                got = std::move(m);
            });
            dlg.Prepare(QString::fromStdString(frame), {text});
            dlg.show();
            ASSERT_EQ(dlg.Marks().size(), 1u);
            const QSize size = TextPicture(QStringLiteral("预览"), text.font, 0).size();
            // Prepare() was given no size for the text; it measures the drawn text and fills in
            // width, height and image.
            EXPECT_EQ(QSize(dlg.Marks()[0].width, dlg.Marks()[0].height), size);
            EXPECT_FALSE(dlg.Marks()[0].image.empty());
            dlg.close();
        }
        // prompts lives through both rounds, so the count goes from 1 after No to 2 after Yes: the
        // question comes up each time, and the answer decides whether the callback runs.
        EXPECT_EQ(prompts.Count(QStringLiteral("是否保留水印位置信息？")), answer == QMessageBox::No ? 1 : 2);
        EXPECT_EQ(calls, answer == QMessageBox::Yes ? 1 : 0);
        if (calls) {
            EXPECT_EQ(got[0].text, "预览");
        }
    }
}
