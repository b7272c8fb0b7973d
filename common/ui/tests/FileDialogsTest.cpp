/*
 * Checks the file dialogs' filters, titles and answers, and the saving of part of a picture. The
 * dialogs run for real: a hook receives each one and queues its answer, so that nobody has to
 * click. Saved files are judged by their first bytes and by reading them back.
 */
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "FileDialogs.h"
#include "PathUtil.h"
#include "tests/support/QtApp.h"

namespace {

// Gives fewer bytes for a shorter file and none when it can't be opened.
QByteArray Head(const QString& path, int n)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(n);
}

TEST(FileDialogsTest, FilterAndDefaultSuffix)
{
    // The semicolon at the end must not leave an empty pattern in the filter.
    EXPECT_EQ(FileDialogFilter(QStringLiteral("图像"), QStringLiteral("*.jpg;")), QStringLiteral("图像 (*.jpg)"));
    EXPECT_EQ(FileDialogFilter(QStringLiteral("媒体文件"), QStringLiteral("*.bmp;*.mp4")),
              QStringLiteral("媒体文件 (*.bmp *.mp4)"));
    EXPECT_EQ(DefaultSuffix(QStringLiteral("*.wav")), QStringLiteral("wav"));
    EXPECT_EQ(DefaultSuffix(QStringLiteral("*.bmp;*.jpg")), QStringLiteral("bmp"));
    EXPECT_EQ(DefaultSuffix(QStringLiteral("*.*")), QString());
}

TEST(FileDialogsTest, DialogsAnswerThePathOrNothing)
{
    test_support::App<QApplication>();
    QTemporaryDir dir;
    // The files are empty, since only their paths matter here.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList seen;
    SetFileDialogHook([&](QFileDialog* dlg) {
        EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(dlg->directory().absolutePath(), QDir(GetExeDir() + QStringLiteral("media")).absolutePath());
        seen << dlg->windowTitle() + QLatin1Char('|') + dlg->nameFilters().join(QLatin1Char(';'));
        // The zero timer fires once an event loop runs, so the dialog is answered from inside its
        // modal run. With dlg as context, the call is dropped if the dialog is gone.
        QTimer::singleShot(0, dlg, [dlg]() { dlg->reject(); });
    });
    EXPECT_TRUE(OpenFileDlg(QStringLiteral("图像"), QStringLiteral("*.jpg;")).isEmpty());
    EXPECT_TRUE(SaveFileDlg(QStringLiteral("音频"), QStringLiteral("*.wav")).isEmpty());
    EXPECT_TRUE(SaveFileDlg(QStringLiteral("MP4 Files"), QStringLiteral("*.mp4"), QStringLiteral("另存为")).isEmpty());
    // The title names the filter, and is the caption unless one is given.
    EXPECT_EQ(seen, (QStringList{"图像|图像 (*.jpg)", "音频|音频 (*.wav)", "另存为|MP4 Files (*.mp4)"}));

    SetFileDialogHook([&](QFileDialog* dlg) {
        QTimer::singleShot(0, dlg, [dlg, &dir]() {
            dlg->setDirectory(dir.path());
            // Several names are given in the quoted form QFileDialog uses for them; the answer is
            // the first one.
            dlg->selectFile(QStringLiteral("\"a.jpg\" \"b.jpg\" \"c.jpg\""));
            // accept() is protected in QFileDialog but public in QDialog. Being virtual, it still
            // runs QFileDialog's own version through the cast.
            static_cast<QDialog*>(dlg)->accept();
        });
    });
    EXPECT_EQ(OpenFileDlg(QStringLiteral("图像"), QStringLiteral("*.jpg;")), dir.filePath(QStringLiteral("a.jpg")));

    SetFileDialogHook([&](QFileDialog* dlg) {
        EXPECT_EQ(dlg->defaultSuffix(), QStringLiteral("wav"));
        QTimer::singleShot(0, dlg, [dlg, &dir]() {
            dlg->setDirectory(dir.path());
            dlg->selectFile(QStringLiteral("take"));
            static_cast<QDialog*>(dlg)->accept();
        });
    });
    // The name was typed without an extension, so the default suffix completes it.
    EXPECT_EQ(SaveFileDlg(QStringLiteral("音频"), QStringLiteral("*.wav")), dir.filePath(QStringLiteral("take.wav")));
    // The hook captures local variables by reference and must not outlive this test.
    SetFileDialogHook({});
}

TEST(FileDialogsTest, SavesAPartOfAPictureByExtension)
{
    test_support::App<QApplication>();
    QTemporaryDir dir;
    QImage src(100, 80, QImage::Format_ARGB32);
    src.fill(QColor(10, 200, 30));
    const QString bmp = dir.filePath(QStringLiteral("shot.bmp"));
    const QString jpg = dir.filePath(QStringLiteral("shot.jpg"));

    // The numbers are left, top, right and bottom, so the saved part is 60 - 10 = 50 wide and 50 -
    // 20 = 30 high.
    ASSERT_TRUE(SaveDCRectToFile(src, bmp, 10, 20, 60, 50));
    EXPECT_EQ(Head(bmp, 2), QByteArray("BM"));
    QImage back(bmp);
    EXPECT_EQ(back.size(), QSize(50, 30));
    // In a BMP the bit count follows the 14-byte file header at offset 14 of the info header, so
    // at byte 28.
    EXPECT_EQ(Head(bmp, 30).at(28), 24) << "24 bits per pixel";
    EXPECT_EQ(back.pixelColor(5, 5), QColor(10, 200, 30));

    ASSERT_TRUE(SaveDCRectToFile(src, jpg, 0, 0, 100, 80));
    // JPEG files start with these two bytes. Colours aren't compared, because the format is lossy.
    EXPECT_EQ(Head(jpg, 2), QByteArray("\xFF\xD8"));
    // A second save replaces the file.
    ASSERT_TRUE(SaveDCRectToFile(src, jpg, 0, 0, 20, 10));
    EXPECT_EQ(QImage(jpg).size(), QSize(20, 10));

    EXPECT_FALSE(SaveDCRectToFile(src, dir.filePath(QStringLiteral("no/such/dir/x.bmp")), 0, 0, 10, 10));
    EXPECT_FALSE(SaveDCRectToFile(src, bmp, 10, 10, 10, 20)) << "empty rectangle";
    EXPECT_FALSE(SaveDCRectToFile(src, dir.filePath(QStringLiteral("x.unknownformat")), 0, 0, 10, 10));
    // The empty rectangle above was aimed at this file, which must still hold the first save.
    EXPECT_EQ(QImage(bmp).size(), QSize(50, 30)) << "a failed save keeps the old file";
}

} // namespace
