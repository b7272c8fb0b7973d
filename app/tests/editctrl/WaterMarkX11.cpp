// The watermark and transcode tools under a real X display, driven with
// XTest from a second client as a teacher would. Watermark: two recordings
// are added, a Chinese text gets its font and colour and goes to the bottom
// right corner, a picture to the top left; in the preview the text is
// dragged and nudged, the picture resized and moved; the positions are kept
// and both outputs made. The marks burnt in stand where the preview showed
// them. Transcode: an AVI converted to a chosen size and rate. Pictures of
// every window are left beside the clips for a person to look at.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CWaterPerviewDlg.h"
#include "EditTestUtil.h"
#include "EditCtrlModules.h"
#include "FontMapping.h"
#include "ToolX11.h"
#include "VideoTrancode.h"
#include "VideoWaterMark.h"

namespace {

// "key=value" lines of ffprobe for one stream.
std::map<QString, QString> Probe(const QString& file, const QString& stream)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", stream, "-show_entries",
                                        "stream=codec_name,width,height,r_frame_rate,bit_rate,sample_rate,channels,"
                                        "duration",
                                        "-of", "default=nw=1", file});
    p.waitForFinished(20000);
    std::map<QString, QString> v;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            v[line.left(eq)] = line.mid(eq + 1).trimmed();
    }
    return v;
}

QImage FrameAt(const QString& video, double t)
{
    const QString png = video + QStringLiteral(".frame.png");
    if (!Ffmpeg({"-ss", QString::number(t, 'f', 3), "-i", video, "-frames:v", "1", png}))
        return {};
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// Bounding box of the pixels of one clear colour: green (text) or blue (picture).
QRect ColourBox(const QImage& img, bool green)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int main = green ? c.green() : c.blue();
            const int other = green ? std::max(c.red(), c.blue()) : std::max(c.red(), c.green());
            if (main > 160 && other < 100)
                box = box.united(QRect(x, y, 1, 1));
        }
    return box;
}

bool Near(const QRect& a, const QRect& b, int d)
{
    return a.isValid() && b.isValid() && std::abs(a.left() - b.left()) <= d && std::abs(a.top() - b.top()) <= d &&
           std::abs(a.right() - b.right()) <= d && std::abs(a.bottom() - b.bottom()) <= d;
}

std::string Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// What the teacher can see, written by the program's thread: the screen
// centres of the named controls of every visible window ("Window/control"),
// the texts of the tool's boxes and lists, and the preview's marks.
struct Seen {
    std::mutex m;
    std::map<std::string, QPoint> places;
    std::map<std::string, QString> texts;
    int rows = 0;
    std::vector<QRect> marks; // the preview's marks on the screen
    QRect preview;            // the preview's client area on the screen
    int selected = -1;
    QRect menuItem;     // the preview's menu item on the screen, when shown
    bool popup = false; // a drop-down list is open
    size_t kept = 0;

    QPoint At(const std::string& name)
    {
        std::lock_guard<std::mutex> l(m);
        auto it = places.find(name);
        return it == places.end() ? QPoint(-1, -1) : it->second;
    }
    QString TextOf(const std::string& name)
    {
        std::lock_guard<std::mutex> l(m);
        auto it = texts.find(name);
        return it == texts.end() ? QString() : it->second;
    }
    bool Until(const std::function<bool()>& cond, int ms = 30000) { return test_support::WaitLocked(m, cond, ms); }
};

void Watch(Seen& s)
{
    std::lock_guard<std::mutex> l(s.m);
    s.places.clear();
    s.texts.clear();
    s.marks.clear();
    s.preview = QRect();
    s.menuItem = QRect();
    s.popup = QApplication::activePopupWidget() != nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->objectName().isEmpty())
            continue;
        const std::string window = top->objectName().toStdString() + "/";
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || !w->isVisible())
                continue;
            const std::string name = window + w->objectName().toStdString();
            s.places[name] = w->mapToGlobal(w->rect().center());
            if (auto* e = qobject_cast<QLineEdit*>(w))
                s.texts[name] = e->text();
            else if (auto* c = qobject_cast<QComboBox*>(w))
                s.texts[name] = c->currentText();
        }
        if (auto* tool = qobject_cast<VideoWaterMark*>(top)) {
            s.rows = tool->List()->rowCount();
            s.kept = tool->KeptMarks().size();
            for (int r = 0; r < s.rows; ++r)
                if (QTableWidgetItem* item = tool->List()->item(r, 2))
                    s.texts[window + "row" + std::to_string(r)] = item->text();
        }
        if (auto* tool = qobject_cast<VideoTrancode*>(top)) {
            s.rows = tool->List()->rowCount();
            for (int r = 0; r < s.rows; ++r)
                if (QTableWidgetItem* item = tool->List()->item(r, 3))
                    s.texts[window + "row" + std::to_string(r)] = item->text();
        }
        if (auto* preview = qobject_cast<CWaterPerviewDlg*>(top)) {
            const QSize f = preview->FrameSize();
            s.preview = QRect(preview->mapToGlobal(QPoint(0, 0)), preview->size());
            s.selected = preview->Selected();
            if (f.width() > 0 && f.height() > 0)
                for (const WaterMarkItem& m : preview->Marks())
                    s.marks.push_back(QRect(s.preview.x() + m.x * preview->width() / f.width(),
                                            s.preview.y() + m.y * preview->height() / f.height(),
                                            m.width * preview->width() / f.width(),
                                            m.height * preview->height() / f.height()));
            QMenu* menu = preview->Menu();
            if (menu->isVisible())
                s.menuItem = QRect(menu->mapToGlobal(menu->actionGeometry(menu->actions().first()).topLeft()),
                                   menu->actionGeometry(menu->actions().first()).size());
        }
    }
}

// Chooses entry `steps` below (or above, when negative) the current one of
// a drop-down list, with the keys of its open list: false when the list does
// not open or close.
bool Pick(Hands& h, Seen& seen, QPoint list, int steps)
{
    h.Click(list);
    if (!seen.Until([&] { return seen.popup; }))
        return false;
    for (int i = 0; i < std::abs(steps); ++i)
        h.Key(steps > 0 ? XK_Down : XK_Up);
    h.Key(XK_Return);
    return seen.Until([&] { return !seen.popup; });
}

// Makes entry `target` of `entries` the one shown in the drop-down list
// `name`.
bool PickEntry(Hands& h, Seen& seen, const std::string& name, const QStringList& entries, const QString& target)
{
    const int now = entries.indexOf(seen.TextOf(name));
    if (now < 0)
        return false;
    const int steps = static_cast<int>(entries.indexOf(target)) - now;
    return !steps || (Pick(h, seen, seen.At(name), steps) && seen.Until([&] { return seen.texts[name] == target; }));
}

const QStringList kPlaces = {"左上角", "左下角", "右上角", "右下角", "自定义"};

// Replaces the text of a box.
void Retype(Hands& h, QPoint box, const QString& text)
{
    h.Click(box);
    h.Key(XK_End);
    for (int i = 0; i < 12; ++i)
        h.Key(XK_BackSpace);
    h.TypeText(text);
}

// The window titled `title` once its control `control` is in sight; 0 when
// either does not come.
Window WaitForTool(Hands& h, Seen& seen, const std::string& title, const std::string& control)
{
    const Window w = h.WaitFor(title);
    return w && seen.Until([&] { return seen.places.count(control) > 0; }) ? w : 0;
}

// Adds `file` to the tool's list with its add button `button`: what went
// wrong, empty once the list has a line more.
std::string AddFile(Hands& h, Seen& seen, const std::string& button, const QString& file)
{
    int before = 0;
    {
        std::lock_guard<std::mutex> l(seen.m);
        before = seen.rows;
    }
    h.Click(seen.At(button));
    if (!h.ChooseFile("媒体文件:mp4", file.toStdString()))
        return "no open dialog";
    if (!seen.Until([&] { return seen.rows == before + 1; }))
        return "not listed: " + file.toStdString();
    return {};
}

// Starts the tool's job with `button` and answers the box that says it is
// done, leaving a picture of the tool in `shot`: what went wrong, empty
// when done.
std::string FinishJob(Hands& h, QPoint button, Window tool, const QString& shot)
{
    h.Click(button);
    if (!h.AcceptBox(240000))
        return "no finished box";
    h.Shot(tool, shot);
    return {};
}

class ToolsX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        app = StartOnDisplay(QStringLiteral("editctrl_watermark_x11.log"));
        if (app)
            MapWindowsFonts();
    }
    void SetUp() override
    {
        ASSERT_TRUE(app) << "needs an X display";
        theEditCtrlModules.tavEditLoad.Load();
        ASSERT_TRUE(theEditCtrlModules.tavEditLoad.IsLoaded());
        QObject::connect(&watch, &QTimer::timeout, [this] { Watch(seen); });
        watch.start(20);
    }
    void TearDown() override
    {
        watch.stop();
        theEditCtrlModules.tavEditLoad.Unload();
    }
    static inline QApplication* app = nullptr;
    Seen seen;
    QTimer watch;
};

} // namespace

TEST_F(ToolsX11, TeacherPlacesTextAndPictureMarksInThePreviewAndStampsTwoRecordings)
{
    const QString dir = FreshFolder(QStringLiteral("watermark"));
    ASSERT_FALSE(dir.isEmpty());
    QFile::remove(GetExeDir() + QStringLiteral("set.ini"));
    const QString first = dir + "lesson 1.mp4";
    const QString second = dir + "lesson 2.mp4";
    // Recordings of a flat colour with a tone, in the system's standard form.
    edittest::ClipSpec recording{.width = 640, .height = 360, .rate = 25, .seconds = 3, .picture = "color=c=0x808080"};
    ASSERT_TRUE(edittest::MakeClip(first.toStdString(), recording));
    recording.picture = "color=c=0x606060";
    ASSERT_TRUE(edittest::MakeClip(second.toStdString(), recording));
    // A blue picture with a white border, named with a pattern sign and a space.
    const QString picture = dir + "logo %d 1.png";
    {
        QImage logo(64, 48, QImage::Format_RGB32);
        logo.fill(Qt::white);
        for (int y = 3; y < 45; ++y)
            for (int x = 3; x < 61; ++x)
                logo.setPixelColor(x, y, QColor(0, 0, 255));
        ASSERT_TRUE(logo.save(picture));
    }
    const QString mark = QStringLiteral("课堂水印 第1讲");

    VideoWaterMark dlg;
    dlg.Initialise();
    dlg.show();

    // The preview as the teacher last saw it, and its marks.
    QImage previewSeen;
    std::vector<WaterMarkItem> previewMarks;
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<CWaterPerviewDlg*>(top); preview && preview->isVisible()) {
                previewSeen = preview->grab().toImage().scaled(preview->FrameSize(), Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation);
                previewMarks = preview->Marks();
            }
    });
    grabber.start(100);

    const std::string kPreview = "水印预览界面，当前为非等比例缩放（右键可修改）";
    const std::string kProportional = "水印预览界面，当前为等比例缩放（右键可修改）";
    auto teacher = [&](Hands& h) -> std::string {
        const Window tool = WaitForTool(h, seen, "添加水印", "VideoWaterMark/c5004");
        if (!tool)
            return "no watermark tool";
        for (const QString& clip : {first, second})
            if (std::string failure = AddFile(h, seen, "VideoWaterMark/c5004", clip); !failure.empty()) // 添加
                return failure;
        h.Click(seen.At("VideoWaterMark/c5021"));
        h.TypeText(mark);
        if (!seen.Until([&] { return seen.texts["VideoWaterMark/c5021"] == mark; }, 10000))
            return "the text typed is not in its box: " + seen.TextOf("VideoWaterMark/c5021").toStdString();

        h.Click(seen.At("VideoWaterMark/c5024")); // 字体
        const Window font = WaitForTool(h, seen, "字体设置", "CDialogFontSet/c5069");
        if (!font)
            return "no font dialog";
        h.Handled();
        if (!Pick(h, seen, seen.At("CDialogFontSet/c5067"), 5)) // 20 -> 40
            return "the size list did not open and close";
        h.Click(seen.At("CDialogFontSet/c5058")); // green
        if (!seen.Until([&] { return seen.texts["CDialogFontSet/c5067"] == "40"; }, 5000))
            return "size not chosen";
        h.Shot(font, dir + "shot_font.png");
        h.Click(seen.At("CDialogFontSet/c5069")); // 保存
        if (!h.WaitGone("字体设置"))
            return "font dialog still open";

        if (!PickEntry(h, seen, "VideoWaterMark/c5013", kPlaces, "右下角"))
            return "text not put in the corner";
        h.Click(seen.At("VideoWaterMark/c5031")); // 选择
        if (!h.ChooseFile("Image Files(*.bmp;*.jpg;*.png)", picture.toStdString()))
            return "no picture dialog";
        h.Handled();
        if (!PickEntry(h, seen, "VideoWaterMark/c5027", kPlaces, "左上角"))
            return "picture not put in the corner";
        if (!seen.Until([&] {
                return seen.texts["VideoWaterMark/c5030"] == picture &&
                       seen.texts["VideoWaterMark/c5013"] == "右下角" && seen.texts["VideoWaterMark/c5027"] == "左上角";
            }))
            return "marks not placed: " + seen.TextOf("VideoWaterMark/c5030").toStdString() + " " +
                   seen.TextOf("VideoWaterMark/c5013").toStdString() + " " +
                   seen.TextOf("VideoWaterMark/c5027").toStdString();
        h.Handled();
        h.Shot(tool, dir + "shot_watermark.png");

        h.Click(seen.At("VideoWaterMark/c5002")); // 预览
        const Window preview = h.WaitFor(kPreview, 60000);
        if (!preview || !seen.Until([&] { return seen.marks.size() == 2 && seen.preview.isValid(); }))
            return "no preview";
        h.Handled();
        h.Shot(preview, dir + "shot_preview_before.png");
        QRect text, pic;
        {
            std::lock_guard<std::mutex> l(seen.m);
            text = seen.marks[0];
            pic = seen.marks[1];
        }
        // The text goes up and to the left, then three steps right with the keys.
        h.Drag(text.center(), text.center() + QPoint(-150, -70));
        h.Focus(preview);
        h.Key(XK_Right);
        h.Key(XK_Right);
        h.Key(XK_Right);
        // The picture grows by its right edge keeping its proportions, then moves.
        h.RightClick(pic.center());
        if (!seen.Until([&] { return seen.menuItem.isValid(); }, 5000))
            return "no menu";
        QPoint item;
        {
            std::lock_guard<std::mutex> l(seen.m);
            item = seen.menuItem.center();
        }
        h.Click(item);
        if (!h.WaitFor(kProportional, 5000))
            return "proportional resizing not chosen";
        h.Drag(QPoint(pic.right() - 1, pic.center().y()), QPoint(pic.right() + 49, pic.center().y()));
        {
            std::lock_guard<std::mutex> l(seen.m);
            pic = seen.marks[1];
        }
        h.Drag(pic.center(), pic.center() + QPoint(40, 30));
        // A click on nothing clears the selection's outline.
        QPoint empty;
        {
            std::lock_guard<std::mutex> l(seen.m);
            for (QPoint p : {seen.preview.center(), seen.preview.topLeft() + QPoint(seen.preview.width() - 20, 20),
                             seen.preview.topLeft() + QPoint(20, seen.preview.height() - 20)})
                if (!seen.marks[0].adjusted(-10, -10, 10, 10).contains(p) &&
                    !seen.marks[1].adjusted(-10, -10, 10, 10).contains(p)) {
                    empty = p;
                    break;
                }
        }
        h.Click(empty);
        if (!seen.Until([&] { return seen.selected == -1; }, 5000))
            return "the selection stays";
        h.Handled();
        h.Shot(preview, dir + "shot_preview_after.png");
        h.Focus(preview);
        h.Key(XK_Escape);
        if (!h.AcceptBox(10000))
            return "no keep question";
        if (!h.WaitGone(kProportional) || !seen.Until([&] { return seen.kept == 2; }, 5000))
            return "marks not kept";

        return FinishJob(h, seen.At("VideoWaterMark/c5010"), tool, dir + "shot_watermark_done.png"); // 生成
    };
    const std::string failure = RunTeacher(teacher, 400000);
    grabber.stop();
    ASSERT_TRUE(failure.empty()) << failure;

    EXPECT_EQ(dlg.List()->item(0, 2)->text(), QStringLiteral("已完成"));
    EXPECT_EQ(dlg.List()->item(1, 2)->text(), QStringLiteral("已完成"));
    // The text stands where it was dragged and nudged; the picture grew
    // keeping its proportions.
    ASSERT_EQ(previewMarks.size(), 2u);
    const WaterMarkItem& t = previewMarks[0];
    const WaterMarkItem& p = previewMarks[1];
    const QSize textSize = dlg.TextSize();
    EXPECT_EQ(t.width, textSize.width());
    EXPECT_EQ(t.height, textSize.height());
    EXPECT_NEAR(t.x, 640 - 20 - textSize.width() - 150 + 3, 3);
    EXPECT_NEAR(t.y, 360 - 15 - textSize.height() - 70, 3);
    EXPECT_NEAR(p.width, 64 + 50, 4);
    EXPECT_NEAR(p.height * 64, p.width * 48, 64);
    EXPECT_NEAR(p.x, 20 + 40, 3);
    EXPECT_NEAR(p.y, 15 + 30, 3);
    // The kept positions went to the boxes, which no longer name a corner.
    EXPECT_EQ(dlg.TextPlace()->currentText(), QStringLiteral("自定义"));
    EXPECT_EQ(dlg.PicturePlace()->currentText(), QStringLiteral("自定义"));
    EXPECT_EQ(dlg.Box(VideoWaterMark::kTextX)->text(), QString::number(t.x));
    EXPECT_EQ(dlg.Box(VideoWaterMark::kPictureY)->text(), QString::number(p.y));

    ASSERT_FALSE(previewSeen.isNull());
    previewSeen.save(dir + "preview_seen.png");
    const QRect textSeen = ColourBox(previewSeen, true);
    const QRect pictureSeen = ColourBox(previewSeen, false);
    // The logo's blue inside (3 of 64 x 48 pixels in from its edges), scaled.
    const QRect blue(QPoint(p.x + 3 * p.width / 64, p.y + 3 * p.height / 48),
                     QPoint(p.x + 61 * p.width / 64 - 1, p.y + 45 * p.height / 48 - 1));
    EXPECT_TRUE(Near(pictureSeen, blue, 3)) << Text(pictureSeen) << " against " << Text(blue);
    for (const QString& source : {first, second}) {
        const QString out = QString(source).replace(".mp4", "_水印.mp4");
        const auto v = Probe(out, "v:0");
        const auto a = Probe(out, "a:0");
        EXPECT_EQ(v.count("width") ? v.at("width") : QString(), "640") << out.toStdString();
        EXPECT_EQ(v.count("height") ? v.at("height") : QString(), "360");
        EXPECT_EQ(a.count("codec_name") ? a.at("codec_name") : QString(), "aac") << "the sound is kept";
        EXPECT_NEAR(v.count("duration") ? v.at("duration").toDouble() : 0, 3.0, 0.2);
        const QImage frame = FrameAt(out, 1.0);
        ASSERT_FALSE(frame.isNull()) << out.toStdString();
        frame.save(out + ".png");
        const QRect textBurnt = ColourBox(frame, true);
        const QRect pictureBurnt = ColourBox(frame, false);
        EXPECT_TRUE(Near(textBurnt, textSeen, 4)) << Text(textBurnt) << " against " << Text(textSeen);
        EXPECT_TRUE(Near(pictureBurnt, pictureSeen, 4)) << Text(pictureBurnt) << " against " << Text(pictureSeen);
        EXPECT_TRUE(QRect(t.x, t.y, t.width, t.height).contains(textBurnt));
    }
}

TEST_F(ToolsX11, TeacherTranscodesAnAviToAChosenSizeAndRate)
{
    const QString dir = FreshFolder(QStringLiteral("transcode"));
    ASSERT_FALSE(dir.isEmpty());
    const QString avi = dir + "old lesson.avi";
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=6", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=44100:duration=6", "-c:v", "mpeg4", "-q:v", "3", "-c:a",
                        "libmp3lame", "-ac", "1", avi}));

    VideoTrancode dlg;
    dlg.Initialise();
    dlg.show();
    auto teacher = [&](Hands& h) -> std::string {
        const Window tool = WaitForTool(h, seen, "转码", "VideoTrancode/c5034");
        if (!tool)
            return "no transcode tool";
        if (std::string failure = AddFile(h, seen, "VideoTrancode/c5034", avi); !failure.empty()) // 添加
            return failure;
        h.Click(seen.At("VideoTrancode/c5040")); // 自定义
        if (!seen.Until([&] { return seen.places.count("VideoTrancode/c5045"); }, 5000))
            return "no custom settings";
        h.Click(seen.At("VideoTrancode/c5044"));
        Retype(h, seen.At("VideoTrancode/c5045"), "960");
        Retype(h, seen.At("VideoTrancode/c5046"), "540");
        h.Click(seen.At("VideoTrancode/c5042"));
        if (!Pick(h, seen, seen.At("VideoTrancode/c5023"), 5)) // 10 -> 15
            return "the rate list did not open and close";
        if (!seen.Until([&] {
                return seen.texts["VideoTrancode/c5045"] == "960" && seen.texts["VideoTrancode/c5046"] == "540" &&
                       seen.texts["VideoTrancode/c5023"] == "15";
            }))
            return "settings not made";
        h.Handled();
        h.Shot(tool, dir + "shot_transcode.png");
        return FinishJob(h, seen.At("VideoTrancode/c5037"), tool, dir + "shot_transcode_done.png"); // 转码
    };
    const std::string failure = RunTeacher(teacher, 300000);
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(dlg.List()->item(0, 3)->text(), QStringLiteral("已完成"));

    const QString out = dir + "old lesson_转码.mp4";
    const auto v = Probe(out, "v:0");
    const auto a = Probe(out, "a:0");
    auto get = [](const std::map<QString, QString>& m, const char* k) {
        auto it = m.find(QString::fromLatin1(k));
        return it == m.end() ? QString() : it->second;
    };
    EXPECT_EQ(get(v, "codec_name"), "h264");
    EXPECT_EQ(get(v, "width"), "960");
    EXPECT_EQ(get(v, "height"), "540");
    EXPECT_EQ(get(v, "r_frame_rate"), "15/1");
    EXPECT_NEAR(get(v, "bit_rate").toDouble(), 600000, 200000);
    EXPECT_EQ(get(a, "codec_name"), "aac");
    EXPECT_EQ(get(a, "sample_rate"), "22050");
    EXPECT_EQ(get(a, "channels"), "2");
    EXPECT_NEAR(get(a, "bit_rate").toDouble(), 64000, 16000);
    // Both streams last as long as the source.
    EXPECT_NEAR(get(v, "duration").toDouble(), 6.0, 0.15);
    EXPECT_NEAR(get(a, "duration").toDouble(), get(v, "duration").toDouble(), 0.1);
    const QImage frame = FrameAt(out, 3.0);
    ASSERT_FALSE(frame.isNull());
    frame.save(dir + "transcoded_frame.png");
}
