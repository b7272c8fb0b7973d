#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

#include "TabletService.h"
#include "process/Process.h"

namespace {

// Returns 0 when no process has this path, which the polling loop below takes as not found yet.
pid_t FindByExe(const std::string& exe)
{
    for (const plat::ProcessEntry& p : plat::ListProcesses())
        if (p.exePath == exe)
            return p.pid;
    return 0;
}

TEST(TabletServiceTest, StartsAnInstalledServiceOnce)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    if (IsPadHostRunning())
        GTEST_SKIP() << "a tablet service already runs for this user";
    EXPECT_EQ(StartPadHostIn(folder), PadHostStart::NotInstalled);

    // Not executable: not installed.
    QFile plain(folder + QStringLiteral("PadHost"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(IsPadHostInstalled(folder));
    EXPECT_EQ(StartPadHostIn(folder), PadHostStart::NotInstalled);
    plain.remove();

    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_PADHOST), folder + QStringLiteral("PadHost")));
    EXPECT_TRUE(IsPadHostInstalled(folder));
    EXPECT_EQ(StartPadHostIn(folder), PadHostStart::Started);

    const std::string exe = (folder + QStringLiteral("PadHost")).toStdString();
    pid_t pid = 0;
    QElapsedTimer t;
    t.start();
    // The new process may not be listed at once, so it is looked for every 20 ms for up to 3
    // seconds.
    while (!(pid = FindByExe(exe)) && t.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(IsPadHostRunning());
    EXPECT_EQ(StartPadHostIn(folder), PadHostStart::AlreadyRunning);
    // The service would outlive the test and make the next run skip.
    EXPECT_TRUE(plat::EndProcess(pid, 2000));
}

} // namespace
