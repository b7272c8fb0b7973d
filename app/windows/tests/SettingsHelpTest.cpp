/*
 * Drives the settings and help windows with clicks and events and checks what they show, what
 * reaches set.ini and which addresses they open. The shared fixture gives each test a temporary
 * folder for set.ini and collects notices in a list; the help test also replaces the link opener.
 * Tests of stored values write the file first, build the dialog on it, act on a control and then
 * read the file or the control again.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ConfigSection.h"
#include "ImgButton.h"
#include "LinkStatic.h"
#include "ThiDlg_Help.h"
#include "ThiDlg_Set.h"
#include "WindowNotice.h"
#include "WindowsTestApp.h"

namespace {
// set.ini in a folder of its own; restored afterwards.
class IniFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        WindowsTestApp();
        saved = SetIniPath;
        SetIniPath = dir.path() + QStringLiteral("/set.ini");
        // Without the hook a notice would open a modal box and block the test.
        window_notice::SetHook([this](const QString& t) { notices << t; });
    }
    void TearDown() override
    {
        SetIniPath = saved;
        // The hook holds this fixture's address, so it must go before the fixture does.
        window_notice::SetHook({});
        // The help test's opener refers to a local vector that is gone by now; this replacement
        // touches nothing.
        CLinkStatic::SetOpener([](const QUrl&) { return false; });
    }
    void WriteIni(const char* text)
    {
        // WriteOnly truncates, so each call replaces the whole file. The destructor flushes and
        // closes it before a dialog reads it.
        QFile f(SetIniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray Ini() const
    {
        QFile f(SetIniPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    QString saved;
    QStringList notices;
};
} // namespace

using Settings = IniFolder;

TEST_F(Settings, FrameSizePlaceTitleAndDragArea)
{
    ThiDlg_Set dlg;
    EXPECT_EQ(dlg.size(), QSize(465, 353));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(dlg.pos(), QPoint((screen.width() - 465) / 2, (screen.height() - 353) / 2));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("设置"));
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_NEAR(dlg.windowOpacity(), 252.0 / 255.0, 0.01);
    // The close button sits at the top right in its picture's size; the drag
    // area is the title picture's height, left of it.
    ImgButton* close = dlg.CloseButton();
    EXPECT_EQ(close->geometry(), QRect(465 - 22, 0, 22, 22));
    EXPECT_EQ(dlg.DragArea(), QRect(0, 0, 465 - 22, 22));
    ThiDlg_Help help;
    EXPECT_EQ(help.size(), QSize(443, 296));
    EXPECT_EQ(help.windowTitle(), QStringLiteral("帮助"));

    dlg.show();
    const QPoint at = dlg.pos();
    QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(100, 10));
    // Built by hand so that it carries the held left button. The cursor goes from (100, 10) to
    // (130, 50), hence the window's shift by 30 and 40.
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 50), dlg.mapToGlobal(QPointF(130, 50)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&dlg, &move);
    // The window moved under the cursor: the release is at the press's place.
    QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(dlg.pos(), at + QPoint(30, 40));
    // Below the strip nothing drags.
    QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(100, 30));
    QMouseEvent move2(QEvent::MouseMove, QPointF(160, 90), dlg.mapToGlobal(QPointF(160, 90)), Qt::NoButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(&dlg, &move2);
    QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(160, 90));
    EXPECT_EQ(dlg.pos(), at + QPoint(30, 40));
    close->click();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(Settings, DefaultsWithoutIniWriteNothing)
{
    ThiDlg_Set dlg;
    EXPECT_TRUE(dlg.IconButton()->isChecked());
    EXPECT_TRUE(dlg.UpdateBox()->isChecked());
    const char* defaults[] = {"铅笔(黄色)", "荧光笔(黄色)", "直线", "桌面/返回"};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(dlg.KeyBox(n)->count(), 23);
        EXPECT_EQ(dlg.KeyBox(n)->currentText(), QString::fromUtf8(defaults[n]));
    }
    // Item texts are compared exactly: the brackets here are full-width, those in the defaults
    // above plain ASCII.
    EXPECT_EQ(dlg.KeyBox(0)->itemText(14), QStringLiteral("教具（30°直角）"));
    // Building the dialog only reads; a missing file stays missing.
    EXPECT_FALSE(QFile::exists(SetIniPath));
}

TEST_F(Settings, StoredValuesShown)
{
    // An update value of 7 counts as on, an empty one as off and a missing key as on. A key name
    // must match a whole entry, so 虚线笔x falls back to the default 直线. The section name is found in
    // either case.
    const struct {
        const char* ini;
        bool tray, update;
        const char* keyC;
    } cases[] = {
        {"[tav]\ntray=1\nupdate=0\nCustomKey3=虚线\n", true, false, "虚线"},
        {"[tav]\ntray=0\nupdate=7\nCustomKey3=截屏\n", false, true, "截屏"},
        // The toolbar hides to the tray for exactly 1 only.
        {"[tav]\ntray=5\nCustomKey3=不存在\n", false, true, "直线"},
        // Blanks round a value are not part of it.
        {"[TAV]\ntray=-3\nupdate=\nCustomKey3= 虚线 \n", false, false, "虚线"},
        {"[tav]\nCustomKey3=虚线笔x\n", false, true, "直线"},
    };
    for (const auto& c : cases) {
        WriteIni(c.ini);
        // Built after the file is written, since the stored values are taken over when the dialog
        // is built.
        ThiDlg_Set dlg;
        EXPECT_EQ(dlg.TrayButton()->isChecked(), c.tray) << c.ini;
        EXPECT_EQ(dlg.IconButton()->isChecked(), !c.tray) << c.ini;
        EXPECT_EQ(dlg.UpdateBox()->isChecked(), c.update) << c.ini;
        // KeyBox counts from 0, the ini keys from 1: box 2 shows CustomKey3.
        EXPECT_EQ(dlg.KeyBox(2)->currentText(), QString::fromUtf8(c.keyC)) << c.ini;
    }
}

TEST_F(Settings, EachControlWritesItsKeyAtOnce)
{
    ThiDlg_Set dlg;
    dlg.show();
    dlg.TrayButton()->click();
    // The fallback of -1 comes back if the key is missing, so a click that wrote nothing fails the
    // check.
    EXPECT_EQ(TavSection.ReadInt(QStringLiteral("tray"), -1), 1);
    dlg.IconButton()->click();
    EXPECT_EQ(TavSection.ReadInt(QStringLiteral("tray"), -1), 0);
    dlg.UpdateBox()->click();
    EXPECT_EQ(TavSection.ReadInt(QStringLiteral("update"), -1), 0);
    dlg.UpdateBox()->click();
    EXPECT_EQ(TavSection.ReadInt(QStringLiteral("update"), -1), 1);
    QComboBox* d = dlg.KeyBox(3);
    d->setCurrentIndex(d->findText(QStringLiteral("截屏")));
    // QComboBox emits activated for a user's choice, not for setCurrentIndex, so the test emits it
    // itself.
    emit d->activated(d->currentIndex());
    EXPECT_EQ(TavSection.ReadCustomKey(4), QStringLiteral("截屏"));
    EXPECT_TRUE(Ini().contains("CustomKey4=截屏"));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(Settings, FailedWriteIsReportedAndTheStoredValueShown)
{
    WriteIni("[tav]\ntray=0\nupdate=1\nCustomKey4=截图\n");
    ThiDlg_Set dlg;
    dlg.show();
    // set.ini under a path that is a file: no writer can create it.
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString good = SetIniPath;
    QFile::copy(good, dir.path() + QStringLiteral("/kept.ini"));
    // Reads under this path find nothing either, so the controls go back to their defaults rather
    // than to the values written above.
    SetIniPath = dir.path() + QStringLiteral("/file/set.ini");
    dlg.TrayButton()->click();
    EXPECT_TRUE(dlg.IconButton()->isChecked());
    dlg.UpdateBox()->click();
    EXPECT_TRUE(dlg.UpdateBox()->isChecked());
    QComboBox* d = dlg.KeyBox(3);
    d->setCurrentIndex(d->findText(QStringLiteral("漫游")));
    emit d->activated(d->currentIndex());
    // Nothing stored there: the default shows again.
    EXPECT_EQ(d->currentText(), QStringLiteral("桌面/返回"));
    // One notice for each of the failed changes: tray, update and key.
    EXPECT_EQ(notices, QStringList(3, QStringLiteral("设置无法保存：set.ini 不可写")));
}

using Help = IniFolder;

TEST_F(Help, VersionLinksAndChatButtonsOpenOnlyWebAddresses)
{
    WriteIni("[soft]\nversion=4.6.5\n");
    std::vector<QUrl> opened;
    CLinkStatic::SetOpener([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    ThiDlg_Help dlg;
    dlg.show();
    EXPECT_EQ(dlg.VersionText()->text(), QStringLiteral("4.6.5"));
    QTest::mouseClick(dlg.FaqLink(), Qt::LeftButton);
    dlg.ChatButton()->click();
    dlg.ShopButton()->click();
    QTest::mouseClick(dlg.SiteLink(), Qt::LeftButton);
    // Ends the test if an address is missing, as the indexing below would run past the end.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0].toString(), QString::fromLatin1(ThiDlg_Help::kFaqUrl));
    EXPECT_EQ(opened[1].toString(), QString::fromLatin1(ThiDlg_Help::kChatUrl));
    EXPECT_EQ(opened[2].toString(), QString::fromLatin1(ThiDlg_Help::kShopChatUrl));
    EXPECT_TRUE(opened[0].toString().endsWith(QLatin1String("/article/index/device/4")));
    for (const QUrl& u : opened)
        EXPECT_EQ(u.scheme(), QStringLiteral("https"));

    const struct {
        bool newer;
        const char* url;
        bool shown;
    } cases[] = {
        {true, "https://updates.example/tav-4.7.0.tar.gz", true},
        {false, "https://updates.example/tav-4.7.0.tar.gz", false},
        {true, "", false},
        {true, "   ", false},
        {true, "http://updates.example/tav.tar.gz", false},
        {true, "file:///usr/bin/xterm", false},
        {true, "javascript:alert(1)", false},
        {true, "https://", false},
    };
    // One dialog serves the rows in turn, so the link must also hide again after it was shown.
    for (const auto& c : cases) {
        dlg.ShowUpdateLink(c.newer, QString::fromUtf8(c.url));
        EXPECT_EQ(dlg.NewVersionLink()->isVisible(), c.shown) << c.url;
    }
    opened.clear();
    // The last row left the link hidden, so it has to be shown again before the click.
    dlg.ShowUpdateLink(true, QStringLiteral("https://updates.example/tav-4.7.0.tar.gz"));
    QTest::mouseClick(dlg.NewVersionLink(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://updates.example/tav-4.7.0.tar.gz"));
}
