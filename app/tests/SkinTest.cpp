/*
 * Checks the picture paths that CreateSkins builds and the picture table that SkinFiles returns.
 * CreateSkins fills the global holders such as pMainDlgSkin and FreeSkins sets them back to null,
 * so each path test calls CreateSkins before it reads one. The last test needs no holders: it
 * opens every listed picture under TAV_PROGRAM_DIR and compares its size and format with the table
 * and its extension.
 */
#include <QFileInfo>
#include <QImageReader>
#include <gtest/gtest.h>

#include <set>

#include "PathUtil.h"
#include "Skin.h"

namespace {

TEST(SkinTest, HoldersResolveUnderTheProgramFolder)
{
    CreateSkins();
    ASSERT_NE(pMainDlgSkin, nullptr);
    const QString res = GetExeDir() + QStringLiteral("res/");
    EXPECT_EQ(pMainDlgSkin->Background, res + QStringLiteral("tavDlg/Background.bmp"));
    EXPECT_EQ(pMainDlgSkin->BackgroundPPT, res + QStringLiteral("tavDlg/BackgroundPPT.jpg"));
    EXPECT_EQ(pSecDlgSkin->Pen_Pencil, res + QStringLiteral("SecDlg/Pen/Pencil.bmp"));
    EXPECT_EQ(pThiDlgSkin->Help_qrcode, res + QStringLiteral("ThiDlg/Help/qrcode.jpg"));
    EXPECT_TRUE(QFileInfo(pMainDlgSkin->Show).isAbsolute());
}

TEST(SkinTest, IndexArraysReferToTheirEntries)
{
    CreateSkins(QStringLiteral("/p/res/"));
    const SecDlgSkin& s = *pSecDlgSkin;
    EXPECT_EQ(*s.bgThumbs[0], QStringLiteral("/p/res/SecDlg/Background/001.jpg"));
    EXPECT_EQ(*s.bgPictures[9], QStringLiteral("/p/res/SecDlg/Background/010A.jpg"));
    EXPECT_EQ(*s.editImages[10], QStringLiteral("/p/res/SecDlg/Edit/Transcode.bmp"));
    // Compares addresses, so the array has to point at the holder's own member and not at an equal
    // string elsewhere.
    EXPECT_EQ(s.editImages[0], &s.Edit_Cover);
    // The number is one-based and padded to three digits: index 0 gives 001.jpg and index 9 gives
    // 010A.jpg.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(*s.bgThumbs[i],
                  QStringLiteral("/p/res/SecDlg/Background/%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(*s.bgPictures[i],
                  QStringLiteral("/p/res/SecDlg/Background/%1A.jpg").arg(i + 1, 3, 10, QLatin1Char('0')));
    }
    // A set drops equal strings, so a size of 3 means the three colour pictures have different
    // paths.
    const std::set<QString> colors{s.Pen_Color, s.Graph_Color, s.Background_Color};
    EXPECT_EQ(colors.size(), 3u);
    FreeSkins();
    EXPECT_EQ(pMainDlgSkin, nullptr);
    EXPECT_EQ(pSecDlgSkin, nullptr);
    // Fills the holders again with the default paths, so a later test in this process does not
    // meet null.
    CreateSkins();
}

// The build draws every picture the program names, at its size.
TEST(SkinTest, EveryPictureIsInTheProgramFolder)
{
    int count = 0;
    const SkinFile* files = SkinFiles(&count);
    EXPECT_EQ(count, 36 + 85 + 24 + 3);
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral(TAV_PROGRAM_DIR "/res/") + QString::fromLatin1(files[i].path);
        QImageReader reader(path);
        ASSERT_TRUE(reader.canRead()) << files[i].path;
        EXPECT_EQ(reader.size(), QSize(files[i].width, files[i].height)) << files[i].path;
        const QString ext = QFileInfo(path).suffix();
        // Qt names the format jpeg where the file ends in jpg; other extensions are compared
        // unchanged.
        EXPECT_EQ(QString::fromLatin1(reader.format()), ext == QLatin1String("jpg") ? QStringLiteral("jpeg") : ext)
            << files[i].path;
    }
    QImageReader close(QStringLiteral(TAV_PROGRAM_DIR "/res/ThiDlg/big_close.png"));
    EXPECT_TRUE(close.read().hasAlphaChannel());
}

} // namespace
