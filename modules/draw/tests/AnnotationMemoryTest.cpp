// A day of lessons: the board opened over the desktop two hundred times,
// each time with a new screen-sized picture of the desktop and some ink.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "BoardCanvas.h"
#include "BoardCore.h"
#include "BoardGlobals.h"
#include "NodeType.h"
#include "Node_Background.h"
#include "DrawTestApp.h"

namespace {

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// A desktop-like picture: a gradient, a window and a mark of its own colour.
QImage Desktop(int i)
{
    QImage img(1920, 1080, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1920, 1080);
    g.setColorAt(0, QColor(20, 60, 120));
    g.setColorAt(1, QColor(120, 160, 200));
    p.fillRect(img.rect(), g);
    p.fillRect(300, 200, 1000, 600, Qt::white);
    p.setPen(Qt::black);
    for (int y = 240; y < 760; y += 24)
        p.drawText(330, y, QStringLiteral("lesson notes line %1").arg(y + i));
    p.fillRect(1700, 900, 100, 100, QColor(i * 37 % 256, i * 91 % 256, 200));
    return img;
}

QRgb Mark(int i)
{
    return qRgb(i * 37 % 256, i * 91 % 256, 200);
}

TEST(AnnotationMemory, TwoHundredOpeningsStayBoundedAndEveryPageShowsAsItWas)
{
    TestApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QSize screen(1920, 1080);
    SetBoardScreenSize(screen);
    BoardCanvas canvas;
    canvas.Resize(screen);
    BoardCore core;
    core.SetWidth(3);
    core.SetColor(RGB(255, 0, 0));
    core.SetType(kPencil);

    // A few desktop pictures, as the program writes them; openings share them.
    constexpr int kPictures = 8;
    constexpr int kOpenings = 200;
    for (int i = 0; i < kPictures; ++i)
        ASSERT_TRUE(Desktop(i).save(dir.filePath(QStringLiteral("desk%1.bmp").arg(i))));
    const long before = ResidentKiB();

    for (int i = 0; i < kOpenings; ++i) {
        const QString picture = dir.filePath(QStringLiteral("desk%1.bmp").arg(i % kPictures));
        core.SelectPageList(1);
        core.BoardFunc(kAppendPage);
        core.CurPage()->BackgroundNode()->SetString(picture);
        core.OnLButtonDown(100 + i, 100);
        for (int x = 110; x < 400; x += 10)
            core.OnMouseMove(x + i, 100 + x / 4);
        core.OnLButtonUp(400 + i, 200);
        canvas.Erase(core);
        if (i % 20 == 19) {
            // The whiteboard in between.
            core.SelectPageList(0);
            if (!core.CurPage())
                core.BoardFunc(kAppendPage);
            canvas.Erase(core);
        }
    }
    const long after = ResidentKiB();
    RecordProperty("resident_kib", static_cast<int>(after));
    EXPECT_LT(after, 300L * 1024) << "resident before the openings: " << before << " KiB";

    // Back through every page: each shows its own desktop and its ink.
    core.SelectPageList(1);
    for (int i = kOpenings - 1; i >= 0; --i) {
        canvas.Erase(core);
        EXPECT_EQ(canvas.Frame().pixel(1750, 950), Mark(i % kPictures)) << "page " << i;
        const QRgb ink = canvas.Frame().pixel(250 + i, 100 + 250 / 4);
        EXPECT_TRUE(qRed(ink) > 200 && qGreen(ink) < 80) << "ink, page " << i;
        core.BoardFunc(kPreviousPage);
    }
    EXPECT_LT(ResidentKiB(), 300L * 1024);
}

TEST(AnnotationMemory, APageWhosePictureFileChangesKeepsWhatItShowed)
{
    TestApp();
    QTemporaryDir dir;
    const QSize screen(400, 300);
    SetBoardScreenSize(screen);
    BoardCanvas canvas;
    canvas.Resize(screen);
    BoardCore core;
    const QString path = dir.filePath(QStringLiteral("desk.png"));
    QImage red(400, 300, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    core.BoardFunc(kAppendPage);
    core.CurPage()->BackgroundNode()->SetString(path);
    canvas.Erase(core);
    ASSERT_EQ(canvas.Frame().pixel(10, 10), qRgb(255, 0, 0));

    // The file is overwritten while the page is on screen, then removed.
    QImage blue(200, 100, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(path));
    core.OnLButtonDown(5, 5);
    core.OnLButtonUp(9, 9);
    core.BoardFunc(kNextPage);
    ASSERT_TRUE(core.CurPage()->BackgroundNode());
    ASSERT_TRUE(QFile::remove(path));
    core.BoardFunc(kPreviousPage);
    canvas.Erase(core);
    EXPECT_EQ(canvas.Frame().pixel(200, 150), qRgb(255, 0, 0));
}

} // namespace
