/*
 * Checks an image button by calling its static helpers directly and by grabbing the widget into an
 * image and comparing single pixels. The fixture starts the QApplication, then writes a plain
 * 40x40 bitmap into a temporary folder that lives as long as the test object. Darkening, loading
 * and the split into progress rectangles are checked as plain results, and the drawing test then
 * looks for the same effects on the painted widget. Input comes from events sent straight to the
 * button, so no real pointer is involved.
 */
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ImgButton.h"
#include "tests/support/QtApp.h"

namespace {

// BMP keeps every colour byte of an RGB32 image, so colours read back from a grab can be compared
// exactly. QImage::save picks the format from the suffix in the name.
QString WritePicture(const QTemporaryDir& dir, const char* name, QColor color, QSize size = {40, 40})
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    const QString path = dir.filePath(QString::fromLatin1(name));
    img.save(path);
    return path;
}

// The casts cut the fraction instead of rounding: (200, 50, 100) becomes (160, 40, 80), and a byte
// of 1 becomes 0.
QColor Darker(QColor c)
{
    return QColor(int(c.red() * 0.8), int(c.green() * 0.8), int(c.blue() * 0.8));
}

class ImgButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets can only be built once a QApplication exists, so this comes before anything a
        // test body creates. If the assertion after it fails, the test body is not run.
        test_support::App<QApplication>();
        ASSERT_TRUE(dir.isValid());
        red = WritePicture(dir, "red.bmp", QColor(200, 50, 100));
    }
    QTemporaryDir dir;
    QString red;
};

TEST_F(ImgButtonTest, DarkerCopyScalesColourBytesByFourFifths)
{
    QImage src(3, 1, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(255, 255, 255));
    src.setPixel(1, 0, qRgb(1, 1, 1));
    src.setPixel(2, 0, qRgb(100, 10, 5));
    QImage dst;
    ASSERT_EQ(ImgButton::MakeDarkerImage(src, dst), 1);
    EXPECT_EQ(dst.pixel(0, 0), qRgb(204, 204, 204));
    EXPECT_EQ(dst.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(dst.pixel(2, 0), qRgb(80, 8, 4));
    QImage none;
    // A null source is reported by 0, and the target stays null. Success is reported by 1.
    EXPECT_EQ(ImgButton::MakeDarkerImage(QImage(), none), 0);
    EXPECT_TRUE(none.isNull());
}

TEST_F(ImgButtonTest, PicturesLoadAndEmptyOrMissingPathsBehave)
{
    ImgButton b;
    // A non-zero state is put in first, so that the reset made by SetImages can be seen.
    b.state = 3;
    b.SetImages(red, QStringLiteral("second"), QStringLiteral("third"));
    EXPECT_EQ(b.state, 0);
    EXPECT_EQ(b.Path(1), QStringLiteral("second"));
    ASSERT_FALSE(b.Image().isNull());
    EXPECT_EQ(b.Image().size(), QSize(40, 40));
    EXPECT_FALSE(b.DarkerImage().isNull());

    b.SetImage(QString());
    EXPECT_FALSE(b.Image().isNull()) << "an empty path keeps the picture";

    // Unlike an empty path, a path that cannot be loaded drops the old picture and its darker copy
    // together.
    b.SetImage(dir.filePath(QStringLiteral("missing.bmp")));
    EXPECT_TRUE(b.Image().isNull());
    EXPECT_TRUE(b.DarkerImage().isNull());
}

TEST_F(ImgButtonTest, ProgressSplitRows)
{
    struct Case {
        int percent;
        QRect upperSource, upperTarget, lowerSource, lowerTarget;
    };
    // One row between the two parts belongs to neither. At 50 percent of 40 rows the upper part
    // takes rows 0 to 19 and the lower starts at 21 with 19 rows. At 100 percent the lower part
    // starts at 41, so its height is 40 - 41 = -1, an empty rectangle.
    const Case cases[] = {
        {50, QRect(0, 0, 40, 20), QRect(0, 0, 40, 20), QRect(0, 21, 40, 19), QRect(0, 21, 40, 19)},
        {0, QRect(0, 0, 40, 0), QRect(0, 0, 40, 0), QRect(0, 1, 40, 39), QRect(0, 1, 40, 39)},
        {100, QRect(0, 0, 40, 40), QRect(0, 0, 40, 40), QRect(0, 41, 40, -1), QRect(0, 41, 40, -1)},
    };
    for (const Case& c : cases) {
        const auto p = ImgButton::SplitProgress(QRect(0, 0, 40, 40), QSize(40, 40), c.percent);
        EXPECT_EQ(p.upperSource, c.upperSource) << c.percent;
        EXPECT_EQ(p.upperTarget, c.upperTarget) << c.percent;
        EXPECT_EQ(p.lowerSource, c.lowerSource) << c.percent;
        EXPECT_EQ(p.lowerTarget, c.lowerTarget) << c.percent;
    }
    // A picture of another height splits at its own row.
    const auto p = ImgButton::SplitProgress(QRect(0, 0, 40, 40), QSize(10, 55), 50);
    // Half of 55 rows is 27.5, cut to 27, and the lower part starts one row further on, at 28.
    EXPECT_EQ(p.upperSource.height(), 27);
    EXPECT_EQ(p.lowerSource.top(), 28);
}

TEST_F(ImgButtonTest, DrawsNormalHoverPressedSelectedAndProgress)
{
    ImgButton b;
    // With the widget as large as the picture, each widget pixel shows the picture pixel at the
    // same place.
    b.resize(40, 40);
    b.SetImages(red, {}, {});
    const QColor pic(200, 50, 100);
    const QColor dark = Darker(pic);

    QImage shot = b.grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), pic);
    EXPECT_EQ(shot.pixelColor(39, 39), pic);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    EXPECT_TRUE(b.Hover());
    EXPECT_EQ(b.grab().toImage().pixelColor(20, 20), dark);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_FALSE(b.Hover());
    EXPECT_EQ(b.grab().toImage().pixelColor(20, 20), pic);

    // setDown changes only the pressed look and emits no click. The picture's last pixel then
    // lands on (38, 38), and the corner (39, 39) is no longer covered.
    b.setDown(true);
    shot = b.grab().toImage();
    EXPECT_EQ(shot.pixelColor(38, 38), pic);
    EXPECT_NE(shot.pixelColor(39, 39), pic) << "pressed: one pixel up and left";
    b.setDown(false);

    b.selected = true;
    QApplication::sendEvent(&b, &enter);
    EXPECT_EQ(b.grab().toImage().pixelColor(20, 20), dark) << "selected draws the darker copy";
    b.selected = false;

    b.progress = true;
    b.percent = 50;
    shot = b.grab().toImage();
    // At 50 percent rows 0 to 19 show the normal picture and rows 21 to 39 the darker one, so rows
    // 10, 30 and 20 probe both parts and the gap.
    EXPECT_EQ(shot.pixelColor(5, 10), pic);
    EXPECT_EQ(shot.pixelColor(5, 30), dark);
    EXPECT_NE(shot.pixelColor(5, 20), pic);
    EXPECT_NE(shot.pixelColor(5, 20), dark) << "the split row is left unpainted";
}

TEST_F(ImgButtonTest, DoubleClickGivesTwoClicks)
{
    ImgButton b;
    b.resize(40, 40);
    b.show();
    int clicks = 0;
    QObject::connect(&b, &QAbstractButton::clicked, [&]() { ++clicks; });
    const QPointF at(10, 10);
    // The buttons argument is the state after the event, which is why a release carries no button
    // while a press still carries the left one.
    auto send = [&](QEvent::Type type) {
        QMouseEvent e(type, at, b.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&b, &e);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    // Qt delivers a double click in place of the second press, so this event and the release after
    // it must count as a click of their own.
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 2);
}

} // namespace
