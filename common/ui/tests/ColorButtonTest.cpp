/*
 * Checks two buttons through their pixels and the events sent to them: one shows a plain colour
 * with outlines, the other picks a colour out of a picture. The picking tests use a generated
 * gradient whose pixels all differ at the sizes used, so a wrong coordinate shows up as a wrong
 * colour. The scaling rule is tested first without a widget, then again through real mouse events.
 */
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ColorButton.h"
#include "tests/support/QtApp.h"

namespace {

QImage Gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // Red carries the column and green the row, so below 256 pixels a side a colour names its
    // position.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y) % 256));
    return img;
}

TEST(ColorButtonTest, FillAndOutlines)
{
    test_support::App<QApplication>();
    ColorButton b;
    b.resize(30, 30);
    const QColor bg = b.grab().toImage().pixelColor(15, 15);
    QImage shot = b.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(0xD3, 0xD3, 0xD3)) << "grey outline only";
    EXPECT_EQ(shot.pixelColor(29, 29), QColor(0xD3, 0xD3, 0xD3));
    EXPECT_EQ(shot.pixelColor(15, 15), bg);

    b.SetColor(RGB(10, 120, 230));
    shot = b.grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(10, 120, 230));
    // Without a selection the colour reaches right up to the one-pixel outline.
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(10, 120, 230));

    b.SetSelected(true);
    shot = b.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(29, 29), QColor(Qt::black));
    // Selection adds a white ring inside the black outline and leaves the middle in the button's
    // colour.
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(28, 28), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(10, 120, 230));
}

TEST(ColorButtonTest, UnchangedSelectionDoesNotRepaint)
{
    test_support::App<QApplication>();
    ColorButton b;
    b.resize(30, 30);
    b.show();
    QApplication::processEvents();
    b.SetSelected(true);
    // Delivers the repaint of the first selection, so that it is already in the count taken next.
    QApplication::processEvents();
    const int once = b.PaintCount();
    b.SetSelected(true);
    QApplication::processEvents();
    EXPECT_EQ(b.PaintCount(), once);
}

TEST(PaletteButtonTest, PickScalesByTheStretchRatio)
{
    const QImage pic = Gradient(190, 40);
    struct Case {
        QSize control;
        QPoint point;
        QPoint pixel; // expected picture pixel, or (-1, -1) for none
    };
    // A point is multiplied by picture size over control size and rounded down: 379 * 190 / 380 =
    // 189.5 gives column 189.
    const Case cases[] = {
        {{190, 40}, {17, 9}, {17, 9}},     // same size: the pixel clicked
        {{95, 20}, {10, 5}, {20, 10}},     // picture twice the size
        {{95, 20}, {94, 19}, {188, 38}},   // right edge takes the right edge
        {{380, 80}, {379, 79}, {189, 39}}, // picture half the size
        {{190, 40}, {190, 5}, {-1, -1}},   // outside the control
        {{190, 40}, {-1, 5}, {-1, -1}},
    };
    for (const Case& c : cases) {
        const auto got = PaletteButton::PickAt(pic, c.control, c.point);
        if (c.pixel.x() < 0) {
            EXPECT_FALSE(got.has_value()) << c.point.x();
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.point.x();
        const QRgb want = pic.pixel(c.pixel);
        // RGB() keeps red in the lowest byte and QRgb keeps blue there, so the value is rebuilt
        // channel by channel.
        EXPECT_EQ(*got, RGB(qRed(want), qGreen(want), qBlue(want))) << c.point.x() << "," << c.point.y();
    }
    EXPECT_FALSE(PaletteButton::PickAt(QImage(), QSize(10, 10), QPoint(1, 1)).has_value());
}

TEST(PaletteButtonTest, ClicksInsideReportTheColourOthersAreDropped)
{
    test_support::App<QApplication>();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palette.bmp"));
    ASSERT_TRUE(Gradient(190, 40).save(path));

    PaletteButton b;
    b.resize(95, 20);
    b.show();
    int clicks = 0;
    QObject::connect(&b, &QAbstractButton::clicked, [&]() { ++clicks; });
    auto click = [&](QPointF press, QPointF release) {
        QMouseEvent p(QEvent::MouseButtonPress, press, b.mapToGlobal(press), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&b, &p);
        // The button state of a release no longer includes the released button, hence NoButton.
        QMouseEvent r(QEvent::MouseButtonRelease, release, b.mapToGlobal(release), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&b, &r);
    };

    // A marker value: if the ignored click wrote a colour, the check below would see it.
    b.picked = 0x123456;
    click({10, 5}, {10, 5});
    EXPECT_EQ(clicks, 0) << "no picture: clicks are ignored";
    EXPECT_EQ(b.picked, 0x123456u);

    ASSERT_TRUE(b.SetImage(path));
    click({10, 5}, {10, 5});
    EXPECT_EQ(clicks, 1);
    // The control is half the picture's size, so (10, 5) reads pixel (20, 10), whose blue is 150.
    EXPECT_EQ(b.picked, RGB(20, 10, (20 * 7 + 10) % 256));

    click({10, 5}, {200, 5});
    EXPECT_EQ(clicks, 1) << "released outside";
    EXPECT_EQ(b.picked, RGB(20, 10, (20 * 7 + 10) % 256));

    // A failed load also drops the picture loaded before, so the button is no longer valid.
    EXPECT_FALSE(b.SetImage(dir.filePath(QStringLiteral("none.bmp"))));
    EXPECT_FALSE(b.IsValid());
}

} // namespace
