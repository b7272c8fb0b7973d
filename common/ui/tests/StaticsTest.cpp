/*
 * Checks two label widgets: one that draws a picture in a frame, by its pixels, and one that acts
 * as a web link, by its look and by mouse presses sent to it. The function that opens links is
 * shared by all link labels, so the test puts in one that only records addresses and takes it out
 * at the end.
 */
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ImgStatic.h"
#include "LinkStatic.h"
#include "tests/support/QtApp.h"

namespace {

TEST(ImgStaticTest, BoxPictureAndCaption)
{
    test_support::App<QApplication>();
    CImgStatic s;
    s.resize(60, 40);
    QImage shot = s.grab().toImage();
    // Without a picture the label is a white box with a black line along its edge.
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(59, 39), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(30, 20), QColor(Qt::white));

    QTemporaryDir dir;
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(QColor(0, 0, 200));
    const QString path = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(pic.save(path));
    s.SetImage(path);
    EXPECT_EQ(s.grab().toImage().pixelColor(3, 3), QColor(0, 0, 200));
    EXPECT_EQ(s.textColor, 0xC8C8C8u);

    // Setting the path alone is enough, as the next paint picks it up. A file that cannot be
    // loaded gives the white box, not the former picture.
    s.imagePath = dir.filePath(QStringLiteral("missing.png"));
    EXPECT_EQ(s.grab().toImage().pixelColor(30, 20), QColor(Qt::white));
}

TEST(LinkStaticTest, OnlyWebAddressesOpen)
{
    struct Case {
        const char* url;
        bool open;
    };
    const Case cases[] = {
        {"https://example.org/download", true},
        {"http://example.org", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/x", false},
        {"https://", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLinkStatic::IsOpenableUrl(QUrl(QString::fromLatin1(c.url), QUrl::StrictMode)), c.open) << c.url;
}

TEST(LinkStaticTest, LinkLookAndClick)
{
    test_support::App<QApplication>();
    QList<QUrl> opened;
    CLinkStatic::SetOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    CLinkStatic link(QStringLiteral("下载新版本"));
    link.resize(120, 20);
    EXPECT_FALSE(link.IsLink());
    EXPECT_EQ(link.toolTip(), QStringLiteral("下载新版本"));
    // A press without a release is enough to open the link.
    auto press = [&]() {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&link, &e);
    };
    press();
    EXPECT_TRUE(opened.isEmpty()) << "not a link yet";

    link.SetLink(QStringLiteral("https://example.org/new"));
    EXPECT_TRUE(link.IsLink());
    EXPECT_EQ(link.TextColor(), QColor(0, 0, 255));
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    press();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/new")));

    // SetLink takes the address without complaint; it is the press that opens nothing, so the
    // count stays at 1.
    link.SetLink(QStringLiteral("file:///bin/sh"));
    press();
    EXPECT_EQ(opened.size(), 1) << "local paths are never opened";

    // When disabled, the palette's disabled colour wins over the link blue.
    link.setEnabled(false);
    EXPECT_EQ(link.TextColor(), link.palette().color(QPalette::Disabled, QPalette::WindowText));
    // The recording function refers to the local list, so it must be gone before this test
    // returns.
    CLinkStatic::SetOpener({});
}

} // namespace
