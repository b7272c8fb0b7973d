/*
 * Exercises the stored user settings against the real profile file and the desktop's secret store.
 * Both outlive a single object, so the fixture empties them before and after each test. Values go
 * in through the setters and come back through getters, or through a raw read of the file where it
 * matters what was really written. The token tests check the file first and then branch on whether
 * a Secret Service answers; one test runs in a child process with the service made unreachable.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <cstdio>
#include <cstdlib>

#include "IniUser.h"
#include "LogWriter.h"
#include "PathUtil.h"
#include "ini/Profile.h"
#include "secret/SecretStore.h"

namespace {

// A bus address alone does not show that the service works, so a probe secret is stored and
// removed again. Without an address the && stops before any store call.
bool HaveSecretService()
{
    return std::getenv("DBUS_SESSION_BUS_ADDRESS") && plat::StoreSecret("probe", "1") && plat::ClearSecret("probe");
}

class IniUserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing here as well as in TearDown covers leftovers of a run that was killed midway.
        QFile::remove(user.Path());
        plat::ClearSecret("accesstoken");
    }
    void TearDown() override
    {
        QFile::remove(user.Path());
        plat::ClearSecret("accesstoken");
    }
    // Reads past IniUser, straight from the file. The fallback text tells a key that is absent
    // from one that is there with an empty value.
    std::string RawToken()
    {
        return plat::ReadProfileString(user.Path().toStdString(), "user", "accesstoken").value_or("<missing>");
    }
    IniUser user;
};

TEST_F(IniUserTest, MissingKeysAndLongValues)
{
    EXPECT_EQ(user.GetUsername(), QString());
    EXPECT_EQ(user.GetInt(QStringLiteral("usertype"), 5), 5);
    // The limit of 259 counts characters, not bytes: this character takes three bytes in UTF-8, so
    // a cut by bytes would give back fewer.
    user.SetUsername(QString(300, QChar(0x8001)));
    EXPECT_EQ(user.GetUsername(), QString(259, QChar(0x8001)));
    user.WriteInt(QStringLiteral("usertype"), -3);
    EXPECT_EQ(user.GetInt(QStringLiteral("usertype"), 5), -3);
}

TEST_F(IniUserTest, TwoObjectsSeeEachOthersWrites)
{
    // The second object exists before the first write, so a value cached at construction would
    // make this test fail.
    IniUser other;
    user.SetUserId(QStringLiteral("42"));
    EXPECT_EQ(other.GetUserId(), QStringLiteral("42"));
    other.SetUserTitle(QStringLiteral("老师"));
    EXPECT_EQ(user.GetUserTitle(), QStringLiteral("老师"));
}

TEST_F(IniUserTest, ClearEmptiesEveryKey)
{
    user.SetUserId(QStringLiteral("1"));
    user.SetUsername(QStringLiteral("n"));
    user.Clear();
    // After Clear the keys must still be in the file with empty values; a removed key would read
    // as "<missing>" and fail.
    for (const char* key :
         {"userid", "usertitle", "username", "usertype", "schid", "useravatar", "useravatarbig", "accesstoken"})
        EXPECT_EQ(plat::ReadProfileString(user.Path().toStdString(), "user", key).value_or("<missing>"), "") << key;
    EXPECT_EQ(user.GetAccessToken(), QString());
}

TEST_F(IniUserTest, SwapPairs)
{
    struct Case {
        // Neighbours change places, and the last character of an odd length stays: "abcde" gives
        // "badce". Applied twice it gives the input back, so the same function encodes and
        // decodes.
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"a", "a"}, {"abcd", "badc"}, {"abcde", "badce"}};
    for (const auto& c : cases) {
        EXPECT_EQ(IniUser::SwapPairs(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
        EXPECT_EQ(IniUser::SwapPairs(IniUser::SwapPairs(QString::fromLatin1(c.in))), QString::fromLatin1(c.in));
    }
}

TEST_F(IniUserTest, TokenNeverLandsInTheFile)
{
    user.SetAccessToken(QStringLiteral("secret-token"));
    EXPECT_NE(RawToken().find("secret"), 0u);
    QFile f(user.Path());
    if (f.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(f.readAll().contains("secret-token"));
    }
    // The checks on the file stand before this skip, so they also run on a machine without the
    // service.
    if (!HaveSecretService())
        GTEST_SKIP() << "no Secret Service: the token is not kept at all";
    EXPECT_EQ(user.GetAccessToken(), QStringLiteral("secret-token"));
    user.SetAccessToken(QString());
    EXPECT_EQ(user.GetAccessToken(), QString());
}

// In a child process: the note in the log comes once per process.
TEST_F(IniUserTest, WithoutASecretServiceTheTokenLastsTheSession)
{
    // Runs in the child, where only the exit code and the text on stderr reach the parent.
    // Failures are therefore gathered in one string instead of using EXPECT.
    auto session = [this] {
        unsetenv("DBUS_SESSION_BUS_ADDRESS"); // no Secret Service can be reached
        LogFileName = QStringLiteral("iniuser-test.log");
        // The log must be closed after its name changes, so that the next line opens the new file;
        // removing the old one starts the count of notes from zero.
        CloseLogFile();
        const std::string log = GetExeDirA() + "iniuser-test.log";
        std::remove(log.c_str());
        std::string wrong;
        // Logged in: an upload right after finds the token.
        user.SetAccessToken(QStringLiteral("session-token"));
        // A fresh object must find the token, so it cannot be held in the object that set it.
        if (IniUser().GetAccessToken() != QStringLiteral("session-token"))
            wrong += "the token is not found after login; ";
        user.SetAccessToken(QStringLiteral("second-token"));
        if (user.GetAccessToken() != QStringLiteral("second-token"))
            wrong += "a second login is not found; ";
        QFile f(user.Path());
        // The search also matches the key name "accesstoken", so not even an entry for it may be
        // in the file.
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("token"))
            wrong += "the token is in the file; ";
        user.SetAccessToken(QString());
        if (!user.GetAccessToken().isEmpty())
            wrong += "logout keeps the token; ";
        CloseLogFile();
        QFile logFile(QString::fromStdString(log));
        const QByteArray text = logFile.open(QIODevice::ReadOnly) ? logFile.readAll() : QByteArray();
        logFile.remove();
        // Two tokens were set above, yet the note may appear only once.
        if (text.count("will not be remembered") != 1)
            wrong += "the log does not say once that the login is not remembered; ";
        std::fprintf(stderr, "%s", wrong.empty() ? "all held" : wrong.c_str());
        std::exit(wrong.empty() ? 0 : 1);
    };
    // The test's threads (Qt's, the log's) may hold locks at a fork: the
    // child starts the program afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(session(), testing::ExitedWithCode(0), "all held");
}

TEST_F(IniUserTest, OldStoredFormIsMovedOnce)
{
    // A 300-character token of the old form is moved whole, not cut.
    const QString token = QStringLiteral("tok5e") + QString(295, QLatin1Char('z'));
    user.WriteString(QStringLiteral("accesstoken"), IniUser::SwapPairs(token));
    EXPECT_EQ(user.GetAccessToken(), token);
    // The first read has already emptied the entry, so the second read below can only be answered
    // by the secret store.
    EXPECT_EQ(RawToken(), "");
    if (!HaveSecretService())
        GTEST_SKIP() << "no Secret Service: the old form is only erased";
    EXPECT_EQ(user.GetAccessToken(), token);
}

} // namespace
