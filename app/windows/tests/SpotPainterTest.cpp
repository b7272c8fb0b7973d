#include <gtest/gtest.h>

#include <QPainter>

#include "SpotPainter.h"

TEST(SpotPainter, DarkenHalvesEveryColourByte)
{
    QImage src(3, 1, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(255, 254, 1));
    src.setPixel(1, 0, qRgb(0, 0, 0));
    src.setPixel(2, 0, qRgb(101, 77, 200));
    const QImage d = SpotPainter::Darken(src);
    EXPECT_EQ(d.pixel(0, 0), qRgb(127, 127, 0));
    EXPECT_EQ(d.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(d.pixel(2, 0), qRgb(50, 38, 100));
}

// Bright inside the spot, dimmed outside, pale yellow on the ring; a
// repaint of a region leaves everything else as it was.
TEST(SpotPainter, SpotRingAndOutside)
{
    QImage screen(400, 300, QImage::Format_RGB32);
    screen.fill(qRgb(200, 100, 60));
    SpotPainter sp;
    sp.SetPicture(screen);
    screen_tool::Spot s;
    s.cx = 200;
    s.cy = 150;
    s.diameter = 160;
    QImage out(400, 300, QImage::Format_RGB32);
    out.fill(Qt::magenta);
    {
        QPainter p(&out);
        sp.Paint(p, QRegion(out.rect()), s, QImage(), QRect());
    }
    EXPECT_EQ(out.pixel(200, 150), qRgb(200, 100, 60));
    EXPECT_EQ(out.pixel(10, 10), qRgb(100, 50, 30));
    EXPECT_EQ(out.pixel(200 + 80, 150), qRgb(255, 255, 150));
    EXPECT_EQ(out.pixel(200, 150 - 80 + 5), qRgb(255, 255, 150));

    // Moving the spot repaints only the two squares it covers.
    const QRect before = SpotPainter::Covered(s);
    s.cx = 300;
    QImage marked = out;
    {
        QPainter p(&marked);
        p.fillRect(0, 0, 400, 300, Qt::magenta);
        p.end();
    }
    const QRegion dirty = QRegion(before) + SpotPainter::Covered(s);
    {
        QPainter p(&marked);
        sp.Paint(p, dirty, s, QImage(), QRect());
    }
    EXPECT_EQ(marked.pixel(300, 150), qRgb(200, 100, 60));
    EXPECT_EQ(marked.pixel(160, 150), qRgb(100, 50, 30));       // old spot now dim
    EXPECT_EQ(marked.pixel(20, 20), QColor(Qt::magenta).rgb()); // untouched
}
