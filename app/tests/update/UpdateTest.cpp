/*
 * Exercises updating and usage reporting from plain text handling up to a running toolbar. Version
 * comparison, description parsing, address checks and the statistics record are called directly
 * with tables of input. The fixture then starts an HTTPS service, writes set.ini and lets
 * CheckVersion or a whole CtavDlg work against it, while hooks note the dialogs, boxes and opened
 * addresses and press the buttons. The modules object collects the records the toolbar sends.
 * Hooks, network defaults and set.ini are shared by the whole process, so SetUp has to establish
 * them afresh and TearDown clears the hooks and defaults.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "CUpdateDlg.h"
#include "ConfigSection.h"
#include "CtavDlg.h"
#include "HttpClient.h"
#include "ImgButton.h"
#include "NotingModules.h"
#include "PathUtil.h"
#include "RecordPrompt.h"
#include "StatisticsRecord.h"
#include "tests/support/QtApp.h"
#include "TestService.h"
#include "UpdateInfo.h"

// The update check against the local HTTPS service, the offer, and the
// usage records the toolbar's worker sends.
namespace {

TEST(UpdateVersions, ComparedPartByPart)
{
    struct Case {
        const char *local, *remote;
        bool newer;
    } const cases[] = {
        {"4.6.5", "4.6.6", true},       {"4.6.5", "4.6.5", false},   {"4.6.5", "5", true},
        {"4.6.5", "4.6.256", true},     {"4.6.5", "4.6.4", false},   {"4.6.9", "4.6.10", true},
        {"4.6.5", "4.6.5.1", true},     {"4.6.5", "4.6.5.0", false}, {"4.6.5", "", false},
        {"4.6.5", "  ", false},         {"4.6.5", "abc", false},     {"4.6.5", "4.7beta", true},
        {"4.6.5", "4.6.5a", false},     {"4.6.5", "300.0", true},    {"4.6.5", "99999999999999.0", true},
        {"4.6.5", "4.6.5.0.0.1", true}, {"", "0.0.1", true},         {"4.6.5", ".7", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerVersion(QString::fromUtf8(c.local), QString::fromUtf8(c.remote)), c.newer)
            << c.local << " -> " << c.remote;
}

// A # separates lines only when text stands before it; at the start of what remains, the whole
// rest becomes the last line. So "a##b" gives "a", then "#b" unsplit, and "#a#b" stays whole. A #
// at the end adds an empty line, and empty text gives one empty line, not none.
TEST(UpdateVersions, DescriptionLines)
{
    struct Case {
        const char* text;
        QStringList lines;
    } const cases[] = {
        {"a#b#", {"a", "b", ""}},   {"#a#b", {"#a#b"}},
        {"one line", {"one line"}}, {"修复#新增 功能", {"修复", "新增 功能"}},
        {"a##b", {"a", "#b"}},      {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitDescription(QString::fromUtf8(c.text)), c.lines) << c.text;
}

TEST(UpdateVersions, DescriptionFile)
{
    // One input covers a byte order mark, CRLF line ends, section and key names in other letter
    // case, and a quoted value whose quotes are dropped.
    const UpdateInfo a = ParseUpdateDescription("\xEF\xBB\xBF[version]\r\nVERSION = 4.6.6\r\n[VerDesc]\r\n"
                                                "VerDesc=第一#第二\r\n[URL]\r\nURL=\"https://u.example/x\"\r\n");
    EXPECT_EQ(a.version, QStringLiteral("4.6.6"));
    EXPECT_EQ(a.descLines, (QStringList{QStringLiteral("第一"), QStringLiteral("第二")}));
    EXPECT_EQ(a.url, QStringLiteral("https://u.example/x"));

    // Missing sections read as the profile defaults; an empty URL stays empty.
    const UpdateInfo b = ParseUpdateDescription("[URL]\nURL=\n[Other]\nVersion=9\n");
    // The Version key under [Other] is not taken: a key counts only inside its own section.
    EXPECT_EQ(b.version, QString());
    // A missing description or URL reads as one space, a missing version as empty text.
    EXPECT_EQ(b.descLines, QStringList{QStringLiteral(" ")});
    EXPECT_EQ(b.url, QString(""));
    EXPECT_EQ(ParseUpdateDescription("").url, QStringLiteral(" "));

    // Long values are cut; bytes that are no UTF-8 do not stop the reading.
    const QByteArray longFile = "[Version]\nVersion=" + QByteArray(400, '1') +
                                "\n[VerDesc]\nVerDesc=" + QByteArray(2000, 'd') + "\n[URL]\nURL=\xff\xfe" +
                                QByteArray(2000, 'u') + "\n";
    const UpdateInfo c = ParseUpdateDescription(longFile);
    // 400 digits are cut to 259 characters, and the two values of about 2000 characters to 1023
    // each.
    EXPECT_EQ(c.version.size(), 259);
    EXPECT_EQ(c.descLines.front().size(), 1023);
    EXPECT_EQ(c.url.size(), 1023);
    EXPECT_FALSE(IsOpenableUpdateUrl(c.url));

    // Only https with a host may be opened, whatever the scheme's letter case and with surrounding
    // spaces tolerated. The address comes from a downloaded file, so local paths, scripts and
    // plain http are refused.
    struct UrlCase {
        const char* url;
        bool ok;
    } const urls[] = {{"https://dl.example/tav.deb", true},
                      {" https://dl.example/a ", true},
                      {"http://dl.example/a", false},
                      {"file:///etc/passwd", false},
                      {"javascript:alert(1)", false},
                      {"", false},
                      {" ", false},
                      {"https://", false},
                      {"/usr/bin/xterm", false},
                      {"HTTPS://dl.example/a", true}};
    for (const UrlCase& u : urls)
        EXPECT_EQ(IsOpenableUpdateUrl(QString::fromUtf8(u.url)), u.ok) << u.url;
}

TEST(Statistics, RecordParsesBackInOrder)
{
    StatisticsFields f;
    f.version = QStringLiteral("4.6.5");
    // One-digit parts, so the expected 20260304050607 shows that each is padded to two digits.
    f.clientTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    f.screenWidth = 1920;
    f.screenHeight = 1080;
    f.os = GetOsCode();
    f.userId = QStringLiteral("42");
    // The tab here, and the quote, backslash and control character below, all have to be escaped
    // in JSON.
    f.userTitle = QStringLiteral("高级\t教师");
    f.userName = QStringLiteral("王\"老师\\ \x01");
    f.opType = 1;
    const QString record = StatisticsRecord(f);
    const std::string text = record.toStdString();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    Json::Value v;
    ASSERT_TRUE(Json::Reader().parse(text, v)) << text;
    EXPECT_EQ(v["CLIENTTIME"].asString(), "20260304050607");
    EXPECT_EQ(v["SCREEN"].asString(), "1920x1080");
    EXPECT_EQ(v["OS"].asString(), "unknown OperatingSystem");
    EXPECT_EQ(v["USERNAME"].asString(), "王\"老师\\ \x01");
    EXPECT_EQ(v["USERTITLE"].asString(), "高级\t教师");
    EXPECT_EQ(v["OPTYPE"].asString(), "1");
    // The memo was not set above; the record still carries the key, with a single space.
    EXPECT_EQ(v["MEMO"].asString(), " ");
    // Together with the key list below, this rules out extra keys.
    EXPECT_EQ(v.size(), 12u);
    // Keys in the service's order, nothing between the pairs.
    const char* keys[] = {"PNO",      "CLIENTTIME", "SCREEN",    "OS",       "OSVERSION", "TERMINAL",
                          "OFFICENO", "USERID",     "USERTITLE", "USERNAME", "OPTYPE",    "MEMO"};
    // Each search starts at the previous key, so a key out of order is not found. The pattern also
    // demands a quoted value with no space around the colon.
    std::size_t at = 0;
    for (const char* k : keys) {
        const std::size_t next = text.find(std::string("\"") + k + "\":\"", at);
        ASSERT_NE(next, std::string::npos) << k;
        // A key stands either right after the opening brace, at index 1, or directly after the
        // previous value's closing quote and a comma.
        EXPECT_TRUE(next == 1 || text.substr(next - 2, 2) == "\",") << k;
        at = next;
    }
    EXPECT_EQ(text.rfind("{\"PNO\":\"4.6.5\",", 0), 0u);
    EXPECT_NE(text.find("\"USERNAME\":\"王\\\"老师\\\\ \\u0001\""), std::string::npos) << text;
}

// The program's modules as the update worker sees them: the usage records it
// sends, in order.
class RecordingModules : public NotingModules {
public:
    // Keeps the noted calls that begin with the statistics prefix and cuts it off, leaving the
    // JSON text in the order of the calls.
    std::vector<std::string> Records() const
    {
        const std::string prefix = "tavWeb_Statistics ";
        std::vector<std::string> records;
        for (const std::string& c : Calls())
            if (c.rfind(prefix, 0) == 0)
                records.push_back(c.substr(prefix.size()));
        return records;
    }
};

// A record that does not parse becomes "?" instead of being dropped, so it still shows up in a
// comparison of the whole list.
std::vector<std::string> OpTypes(const std::vector<std::string>& records)
{
    std::vector<std::string> out;
    for (const std::string& r : records) {
        Json::Value v;
        out.push_back(Json::Reader().parse(r, v) ? v["OPTYPE"].asString() : "?");
    }
    return out;
}

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::App<QApplication>();
        // Settings from an earlier test would otherwise carry over; what a test needs is written
        // again after this.
        QFile::remove(GetExeDir() + QStringLiteral("set.ini"));
        NetSettings fast;
        // Short limits let the stalled reply fail after about 1.5 s. They are defaults for the
        // whole process, hence the reset in TearDown.
        fast.stallTimeoutMs = 1500;
        fast.callTimeoutMs = 8000;
        NetSettings::SetDefaults(fast);
        ASSERT_TRUE(service.Started());
        QDir().mkpath(service.DataDir() + QStringLiteral("/update"));
        // The check verifies the service against this certificate; with another one it fails, as
        // the untrusted case below shows.
        WriteIni("soft", "CaFile", TestService::MakeCerts().cert);
        CUpdateDlg::PictureDir = QStringLiteral(TAV_PROGRAM_DIR "/res/update/");
        // Notes the address and reports success, so no browser is started.
        CUpdateDlg::UrlOpener = [this](const QUrl& u) {
            opened.push_back(u.toString().toStdString());
            return true;
        };
        record_prompt::SetBoxHook([this](const QString& t) {
            boxes.push_back(t.toStdString());
            return QMessageBox::Ok;
        });
        // Counts every dialog, but only an update offer has its contents copied, because the offer
        // no longer exists when the tests compare them.
        record_prompt::SetDialogHook([this](QDialog* d) {
            auto* offer = dynamic_cast<CUpdateDlg*>(d);
            ++dialogs;
            if (offer) {
                shownLines = offer->DescLines;
                pictureSize = offer->size();
                downloadButton = offer->Button(1021)->geometry();
            }
            // Chosen when the dialog appears, so a test sets pressDownload before it starts the
            // toolbar.
            const int press = pressDownload ? 1021 : 1023;
            // The press waits for the event loop, after this hook has returned. A dialog that is
            // no offer is rejected so that it cannot block the test.
            QTimer::singleShot(0, d, [offer, d, press]() {
                if (offer)
                    offer->Button(press)->click();
                else
                    d->reject();
            });
        });
    }
    void TearDown() override
    {
        // The hooks and the opener hold this fixture's address and must not outlive it.
        record_prompt::SetBoxHook({});
        record_prompt::SetDialogHook({});
        CUpdateDlg::UrlOpener = {};
        NetSettings::SetDefaults(NetSettings{});
    }
    void Serve(const QByteArray& body)
    {
        // The file is closed when the function returns, so the whole body is on disk before a
        // request can ask for it.
        QFile f(service.DataDir() + QStringLiteral("/update/version_new.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    QString Address(const char* path = "/update/version_new.ini") const
    {
        return service.Base() + QString::fromUtf8(path);
    }
    // A toolbar whose start-up run has finished.
    std::unique_ptr<CtavDlg> StartToolbar()
    {
        auto dlg = std::make_unique<CtavDlg>(&modules);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Events are served during the wait because the toolbar and the hook's delayed button
        // press depend on them. The deadline turns a run that never ends into a failed
        // expectation.
        while (dlg->Control().update.RunsDone() < 1 && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        EXPECT_EQ(dlg->Control().update.RunsDone(), 1);
        return dlg;
    }

    // googletest builds a new fixture for each test, so the request counts start from zero.
    TestService service;
    // Toolbars keep using this object; they are locals of the tests and therefore go first.
    RecordingModules modules;
    std::vector<std::string> opened, boxes;
    int dialogs = 0;
    bool pressDownload = false;
    QStringList shownLines;
    QSize pictureSize;
    QRect downloadButton;
};

// The description ends in #, so it splits into three lines, the last one empty.
const QByteArray kNewer =
    "[Version]\nVersion=4.6.6\n[VerDesc]\nVerDesc=修复录制#新增功能#\n[URL]\nURL=https://dl.example/tav.deb\n";

TEST_F(UpdateTest, RepliesOfTheUpdateServer)
{
    Serve(kNewer);
    struct Case {
        const char* name;
        QStringList serviceArgs; // a service of its own when not empty
        const char* path;
        bool trusted;
        bool newer;
    } const cases[] = {
        {"newer", {}, "/update/version_new.ini", true, true},
        {"redirected within https", {}, "/hop/2/update/version_new.ini", true, true},
        {"404", {}, "/update/none.ini", true, false},
        {"untrusted certificate", {}, "/update/version_new.ini", false, false},
        {"redirect to http", {"--fault", "update=redirect-http"}, "/update/version_new.ini", true, false},
        {"server error", {"--fault", "update=status500"}, "/update/version_new.ini", true, false},
        {"over 64 KiB", {"--fault", "update=huge"}, "/update/version_new.ini", true, false},
        {"cut short", {"--fault", "update=cut"}, "/update/version_new.ini", true, false},
        {"stalled", {"--fault", "update=stall"}, "/update/version_new.ini", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TestService> own;
        QString base = service.Base();
        if (!c.serviceArgs.isEmpty()) {
            // A fault is chosen when the service starts, so such a case needs a service of its
            // own.
            own = std::make_unique<TestService>(c.serviceArgs);
            ASSERT_TRUE(own->Started());
            QDir().mkpath(own->DataDir() + QStringLiteral("/update"));
            QFile f(own->DataDir() + QStringLiteral("/update/version_new.ini"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The same newer version is offered here, so a refusal comes from the fault and not
            // from a missing file.
            f.write(kNewer);
            f.close();
            base = own->Base();
        }
        // The untrusted case changes only the configured authority; address and reply are those of
        // the first case.
        WriteIni("soft", "CaFile", c.trusted ? TestService::MakeCerts().cert : TestService::MakeCerts().otherCa);
        WriteIni("soft", "UpdateUrl", base + QString::fromUtf8(c.path));
        UpdateInfo info;
        EXPECT_EQ(CUpdateDlg::CheckVersion(&info), c.newer);
        if (c.newer) {
            EXPECT_EQ(info.url, QStringLiteral("https://dl.example/tav.deb"));
            EXPECT_EQ(info.descLines.size(), 3);
        }
    }
}

TEST_F(UpdateTest, AddressesThatAreNotAskedFor)
{
    Serve(kNewer);
    const QString https = Address();
    // The http address names the running service's own port, so a request to it would at least
    // reach the service.
    const QString unsafe[] = {QString(), QStringLiteral("   "),
                              QStringLiteral("http://127.0.0.1:%1/update/version_new.ini").arg(service.Port()),
                              QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)")};
    for (const QString& address : unsafe) {
        WriteIni("soft", "UpdateUrl", address);
        UpdateInfo info;
        EXPECT_FALSE(CUpdateDlg::CheckVersion(&info)) << address.toStdString();
    }
    // A false result alone could also follow a failed download; the count shows that no request
    // for the file was made.
    EXPECT_EQ(service.Count(QStringLiteral("/update/version_new.ini")), 0u);
    // Without a setting nothing is asked at all.
    QFile::remove(GetExeDir() + QStringLiteral("set.ini"));
    UpdateInfo info;
    EXPECT_FALSE(CUpdateDlg::CheckVersion(&info));
    EXPECT_EQ(service.Count(QStringLiteral("/update/version_new.ini")), 0u);
}

TEST_F(UpdateTest, OfferByUpdateSettingNewerVersionAndChoice)
{
    // The first three fields are the input, the rest the outcome: offer shown, address opened,
    // toolbar ending, start record sent.
    struct Case {
        const char* update; // [tav] update, nullptr: missing
        QByteArray file;
        bool download;
        bool dialog, opened, ends, record;
    };
    const QByteArray same = "[Version]\nVersion=4.6.5\n[URL]\nURL=https://dl.example/a\n";
    const QByteArray badUrl = "[Version]\nVersion=5.0\n[URL]\nURL=javascript:alert(1)\n";
    const QByteArray noUrl = "[Version]\nVersion=5.0\n";
    // A missing setting offers the update just as "1" does; "0" suppresses the offer but not the
    // start record. Accepting opens the address, ends the program and sends no record. Declining,
    // or accepting with an address that cannot be opened, lets the program go on and sends the
    // record.
    const Case cases[] = {
        {nullptr, kNewer, true, true, true, true, false}, {"1", kNewer, false, true, false, false, true},
        {"0", kNewer, true, false, false, false, true},   {nullptr, same, true, false, false, false, true},
        {"1", badUrl, true, true, false, false, true},    {"1", noUrl, true, true, false, false, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(i++));
        // Rewritten for each case, since a missing update setting must really be absent from the
        // file.
        QFile::remove(GetExeDir() + QStringLiteral("set.ini"));
        WriteIni("soft", "CaFile", TestService::MakeCerts().cert);
        WriteIni("soft", "UpdateUrl", Address());
        if (c.update)
            WriteIni("tav", "update", QString::fromUtf8(c.update));
        Serve(c.file);
        dialogs = 0;
        opened.clear();
        boxes.clear();
        modules.Clear();
        pressDownload = c.download;
        auto dlg = StartToolbar();
        EXPECT_EQ(dialogs > 0, c.dialog);
        EXPECT_EQ(!opened.empty(), c.opened);
        EXPECT_EQ(dlg->Ending(), c.ends);
        EXPECT_EQ(OpTypes(modules.Records()), c.record ? std::vector<std::string>{"0"} : std::vector<std::string>{});
        const bool newer = c.file != same;
        // Holds for the "0" case too: the check still runs and finds the newer version, only the
        // offer is left out.
        EXPECT_EQ(dlg->Control().update.UpdateAvailable(), newer);
        // The address is kept only when an offer was made. A file without a URL still counts as
        // not empty here, because the missing value reads as one space.
        EXPECT_EQ(dlg->Control().update.UpdateUrl().isEmpty(), !c.dialog);
        // Download was pressed but nothing was opened, so exactly one box has to say so.
        if (c.dialog && c.download && !c.opened) {
            EXPECT_EQ(boxes.size(), 1u);
        }
    }
    // What the offer showed.
    QFile::remove(GetExeDir() + QStringLiteral("set.ini"));
    WriteIni("soft", "CaFile", TestService::MakeCerts().cert);
    WriteIni("soft", "UpdateUrl", Address());
    Serve(kNewer);
    pressDownload = false;
    // This toolbar is destroyed at once; the hook has already copied what is compared below.
    StartToolbar();
    EXPECT_EQ(shownLines, (QStringList{QStringLiteral("修复录制"), QStringLiteral("新增功能"), QString()}));
    EXPECT_EQ(pictureSize, QSize(400, 250));
    // x is 400 - 160 - 100 = 140 and y is 250 - 30 - 40 = 180, for a button of 80 x 30.
    EXPECT_EQ(downloadButton, QRect(400 - 2 * 80 - 100, 250 - 30 - 40, 80, 30));
}

TEST_F(UpdateTest, SavedRecordingsAreReportedInOrder)
{
    auto dlg = std::make_unique<CtavDlg>(&modules);
    // Only the last record's time is compared, since that run was surely requested after the clock
    // was replaced.
    dlg->Control().update.clock = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
    // Both saves are reported before any wait, so they have to queue behind the start-up run and
    // not merge into one.
    dlg->Control().update.RecordingSaved();
    dlg->Control().update.RecordingSaved();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Three runs: the start-up one and one for each saved recording.
    while (dlg->Control().update.RunsDone() < 3 && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    const std::vector<std::string> want{"0", "1", "1"};
    EXPECT_EQ(OpTypes(modules.Records()), want);
    EXPECT_NE(modules.Records().back().find("\"CLIENTTIME\":\"20260102030405\""), std::string::npos);
}

TEST_F(UpdateTest, EndingDuringAStalledCheckSendsNothing)
{
    TestService stalled({"--fault", "update=stall"});
    ASSERT_TRUE(stalled.Started());
    WriteIni("soft", "UpdateUrl", stalled.Base() + QStringLiteral("/update/version_new.ini"));
    NetSettings slow;
    // Far above the 20 s allowed below, so a quick end cannot come from a timeout.
    slow.stallTimeoutMs = 60000;
    slow.callTimeoutMs = 60000;
    NetSettings::SetDefaults(slow);
    auto dlg = std::make_unique<CtavDlg>(&modules);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Ending before the check is under way would test something else, so the download has to be in
    // progress first.
    while (!dlg->Control().update.Checking() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(dlg->Control().update.Checking());
    QElapsedTimer t;
    t.start();
    // The measured time covers both the request to end and the destruction of the toolbar.
    dlg->EndProgram();
    dlg.reset();
    EXPECT_LT(t.elapsed(), 20000) << "the download is aborted, not waited for";
    // Not even the start record goes out when the program ends during its first run.
    EXPECT_TRUE(modules.Records().empty());
    EXPECT_EQ(dialogs, 0);
}

} // namespace
