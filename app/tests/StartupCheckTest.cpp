/*
 * Builds a program folder step by step in a temporary directory and compares the list from
 * StartupProblems at each stage, then asks about a folder where nothing can be written.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "StartupCheck.h"

namespace {

// Each problem is reported once, with the path it concerns.
TEST(StartupCheck, MissingPicturesUnwritableFolderAndTempFile)
{
    QTemporaryDir root;
    const QString dir = root.path() + QStringLiteral("/");
    EXPECT_EQ(StartupProblems(dir), QStringList{QStringLiteral("缺少程序的图片文件夹：%1res").arg(dir)});

    QDir().mkpath(dir + QStringLiteral("res"));
    // A missing Temp folder is no problem: with res alone the list is already empty.
    EXPECT_TRUE(StartupProblems(dir).isEmpty());
    QDir().mkpath(dir + QStringLiteral("Temp"));
    EXPECT_TRUE(StartupProblems(dir).isEmpty());
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList()) << "the write probe is removed";

    QDir(dir + QStringLiteral("Temp")).removeRecursively();
    QFile temp(dir + QStringLiteral("Temp"));
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
    temp.close();
    EXPECT_EQ(StartupProblems(dir), QStringList{QStringLiteral("Temp 不是文件夹：%1Temp").arg(dir)});

    // Not writable even for root.
    const QStringList proc = StartupProblems(QStringLiteral("/proc/"));
    // Searches for this one entry, because the list for /proc/ may hold other problems too.
    EXPECT_TRUE(proc.contains(QStringLiteral("程序文件夹无法写入：/proc/")))
        << proc.join(QLatin1Char('|')).toStdString();
}

} // namespace
