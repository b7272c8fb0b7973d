/*
 * Tests HttpClient, partly through ApiClient, against local TestService instances that can be told
 * to misbehave. The fixture sets short time limits and offers settings that trust the service's
 * certificate. The tests then cover replies and headers, faults, redirects and certificates,
 * pictures, and finally uploads. Upload tests pass two atomics: the client reports progress
 * through one and reads a cancel request from the other. What the service recorded is compared
 * with what was sent, so both ends are checked.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <thread>

#include "ApiClient.h"
#include "HttpClient.h"
#include "TestService.h"

namespace {

// Keeps the timeout cases quick. The stall limit lies below the limit for the whole call, so a
// silent connection is given up before the call limit runs out.
NetSettings Short()
{
    NetSettings s;
    s.connectTimeoutMs = 3000;
    s.stallTimeoutMs = 1500;
    s.callTimeoutMs = 4000;
    return s;
}

class HttpClientTest : public ::testing::Test {
protected:
    // Sets process-wide defaults, for clients that are built without settings of their own.
    void SetUp() override { NetSettings::SetDefaults(Short()); }
    // The short limits plus the service's own certificate as CA file; without it the TLS check
    // fails, as the certificate test shows.
    static NetSettings Trusting()
    {
        NetSettings s = Short();
        s.caFile = TestService::MakeCerts().cert;
        return s;
    }
};

// Lower-case hex, the form in which the service reports the digest of a received file.
std::string Sha256(const QByteArray& bytes)
{
    unsigned char d[32];
    unsigned int n = 0;
    EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), d, &n, EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<char*>(d), 32).toHex().toStdString();
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
QByteArray RandomBytes(int n, unsigned seed)
{
    QByteArray b(n, '\0');
    std::srand(seed);
    for (char& c : b)
        c = static_cast<char>(std::rand());
    return b;
}

// The fields a caller supplies for the store. UploadVideoFile adds id, name, size and type to
// them.
FormFields StoreFields(const QString& key)
{
    return {{QStringLiteral("OSSAccessKeyId"), QStringLiteral("ACCESS-1")},
            {QStringLiteral("callback"), QStringLiteral("cb")},
            {QStringLiteral("key"), key},
            {QStringLiteral("policy"), QStringLiteral("p")},
            {QStringLiteral("signature"), QStringLiteral("s")},
            {QStringLiteral("success_action_status"), QStringLiteral("200")}};
}

} // namespace

TEST_F(HttpClientTest, StatusAndHeaders)
{
    TestService svc;
    ASSERT_TRUE(svc.Started());
    HttpClient client(Trusting());
    // Each path must give this exact text, whether it is a reply body or the message for an HTTP
    // error.
    struct Case {
        QString path;
        bool post;
        QString expected;
    } cases[] = {
        {"/service/ucenter/feedback", true, R"({"code":1,"msg":"ok"})"},
        {"/system/login/tavredirect", false, "<html><body>ok</body></html>"},
        {"/nothing/here", true, "网络错误，错误代码: 404"},
        {"/nothing/here", false, "网络错误，错误代码: 404"},
    };
    for (const Case& c : cases) {
        // The body is passed for GET as well, and the checks below expect it to be left out there
        // together with its content type.
        EXPECT_EQ(client.Request(svc.Base() + c.path, QString(), QStringLiteral("{}"), c.post), c.expected)
            << c.path.toStdString();
        const Json::Value r = svc.Last(c.path);
        EXPECT_EQ(r["method"].asString(), c.post ? "POST" : "GET");
        EXPECT_FALSE(r["headers"].isMember("cookie"));
        if (c.post) {
            EXPECT_EQ(r["body"].asString(), "{}");
            EXPECT_EQ(r["headers"]["content-type"].asString(), "application/x-www-form-urlencoded;charset=UTF-8");
        } else {
            EXPECT_EQ(r["body"].asString(), "");
            EXPECT_FALSE(r["headers"].isMember("content-type"));
        }
    }
    // An empty header value still sends the header, empty.
    client.PostWithHeader(svc.Base() + "/service/product/accesslog", QStringLiteral("x-access-token: "), "{}");
    // Looks at the bytes the client sent, since an empty value and a missing header are easily
    // confused once parsed.
    EXPECT_NE(client.LastRequestHead().find("\r\nx-access-token:\r\n"), std::string::npos) << client.LastRequestHead();
    EXPECT_EQ(client.LastRequestHead().find("Cookie"), std::string::npos);
}

// Each fault of the service ends in a clear text or a code-9 result.
TEST_F(HttpClientTest, ServiceFaults)
{
    // In the rows with code 1 the reply is accepted although its data is damaged. Their empty
    // msgHas matches any message, so the fileid check at the end of the loop carries the weight.
    struct Case {
        const char* kind;
        int code;           // ApiResult code of the feedback call
        const char* msgHas; // part of its msg
    } cases[] = {
        {"notjson", 9, "<html>"},
        {"array", 9, "[1,2,3]"},
        {"stringcode", 9, R"("code":"1")"},
        {"missing", 1, ""},
        {"wrongtype", 1, ""},
        {"huge", 9, "过大"},
        {"gzipbomb", 9, "过大"},
        {"stall", 9, "超时"},
        {"slow", 9, "超时"},
        {"status500", 9, "网络错误，错误代码: 500"},
        {"redirect-http", 9, "不可信"},
        {"redirect-host", 9, "不可信"},
    };
    for (const Case& c : cases) {
        // Each fault gets its own service, and WriteSettings must run before the call so that
        // ApiClient finds this one.
        TestService svc({QStringLiteral("--fault"), QStringLiteral("feedback=") + c.kind});
        ASSERT_TRUE(svc.Started());
        svc.WriteSettings();
        ApiClient client;
        const ApiResult r = client.Feedback("f", "n", "c");
        EXPECT_EQ(r.code, c.code) << c.kind;
        EXPECT_TRUE(r.msg.contains(QString::fromUtf8(c.msgHas))) << c.kind << ": " << r.msg.toStdString();
        // A missing or wrongly typed value must read as empty text instead of failing.
        EXPECT_EQ(r.GetDataString("fileid"), "") << c.kind;
    }
}

TEST_F(HttpClientTest, RedirectsAndCertificates)
{
    TestService svc;
    // Presents a certificate for another name, to test the name check apart from the trust check.
    TestService misnamed({}, true);
    ASSERT_TRUE(svc.Started() && misnamed.Started());
    HttpClient client(Trusting());
    // The redirect limit lies between these two calls: hop/3 arrives, hop/4 is refused. The method
    // must still be POST on arrival, where many clients would switch to GET.
    EXPECT_EQ(client.Post(svc.Base() + "/hop/3/service/ucenter/feedback", "{}"), R"({"code":1,"msg":"ok"})");
    EXPECT_EQ(svc.Last("/service/ucenter/feedback")["method"].asString(), "POST");
    EXPECT_TRUE(client.Post(svc.Base() + "/hop/4/service/ucenter/feedback", "{}").contains("次数过多"));

    NetSettings other = Short();
    other.caFile = TestService::MakeCerts().otherCa;
    NetSettings misnamedCa = Short();
    misnamedCa.caFile = TestService::MakeCerts().misnamedCert;
    // Three ways to fail: no CA file, a CA that did not sign the certificate, and a trusted
    // certificate with the wrong name. The last row trusts misnamedCert itself, so the name is the
    // only thing left to object to.
    struct Case {
        NetSettings settings;
        QString base;
    } cases[] = {{Short(), svc.Base()}, {other, svc.Base()}, {misnamedCa, misnamed.Base()}};
    for (const Case& c : cases) {
        HttpClient untrusting(c.settings);
        EXPECT_TRUE(untrusting.Post(c.base + "/service/ucenter/feedback", "{}").startsWith("服务器证书校验失败"));
        // Pictures go through the same certificate check, but failure shows as a null pointer
        // because there is no text to return.
        EXPECT_EQ(untrusting.DownloadImage(c.base + "/picture/a.jpg"), nullptr);
    }
    // Plain http is refused even for the local service.
    const QString http = QStringLiteral("http://127.0.0.1:%1/service/ucenter/feedback").arg(svc.Port());
    EXPECT_TRUE(client.Post(http, "{}").contains("https"));
}

TEST_F(HttpClientTest, Pictures)
{
    TestService svc;
    TestService broken({QStringLiteral("--fault"), QStringLiteral("picture=notjson")});
    TestService huge({QStringLiteral("--fault"), QStringLiteral("picture=huge")});
    ASSERT_TRUE(svc.Started() && broken.Started() && huge.Started());
    HttpClient client(Trusting());
    for (const char* name : {"a.jpg", "b.png", "c.bmp"}) {
        QImage* img = client.DownloadImage(svc.Base() + "/picture/" + name);
        ASSERT_NE(img, nullptr) << name;
        EXPECT_EQ(img->size(), QSize(250, 140));
    }
    // A missing picture, a body that is no image, an oversized one, a plain http address and an
    // empty address must each give null.
    const QString none[] = {svc.Base() + "/nothing.jpg", broken.Base() + "/picture/a.jpg",
                            huge.Base() + "/picture/a.jpg",
                            QStringLiteral("http://127.0.0.1:%1/picture/a.jpg").arg(svc.Port()), QString()};
    for (const QString& url : none)
        EXPECT_EQ(client.DownloadImage(url), nullptr) << url.toStdString();
}

TEST_F(HttpClientTest, UploadIsByteExactInFieldOrder)
{
    TestService svc;
    ASSERT_TRUE(svc.Started());
    QTemporaryDir dir;
    // The quote and the line break would damage a multipart header if written raw, so the name
    // tests the escaping.
    const QString path = dir.path() + QStringLiteral("/课\"堂\n录像.mp4");
    // The 307217 bytes are no multiple of the 65536-byte piece: four full pieces make 262144, and
    // a last one of 45073 remains.
    const QByteArray bytes = RandomBytes(300 * 1024 + 17, 7);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    HttpClient client(Trusting());
    client.SetOrigin(QStringLiteral("https://site.example"));
    std::atomic<int> progress{0};
    std::atomic<UploadState> state{UploadState::Running};
    const QString reply =
        client.UploadVideoFile(svc.Base() + "/store", path, StoreFields("tav/1.mp4"), &progress, &state);
    EXPECT_TRUE(reply.contains("\"fileid\"")) << reply.toStdString();
    // Progress runs from 10 to 90 while the file is sent, so 90 means that the last byte went out.
    // The state stays Running, which leaves it to the caller to record the outcome.
    EXPECT_EQ(progress.load(), 90);
    EXPECT_EQ(state.load(), UploadState::Running);

    const Json::Value r = svc.Last("/store");
    std::vector<std::string> names;
    for (const Json::Value& field : r["fields"])
        names.push_back(field[0].asString());
    // ASCII order, with capitals ahead of small letters; the client's four added fields are sorted
    // in among the supplied ones.
    const std::vector<std::string> order = {
        "OSSAccessKeyId",        "callback", "id", "key", "name", "policy", "signature", "size",
        "success_action_status", "type"};
    EXPECT_EQ(names, order);
    EXPECT_EQ(r["fields"][2][1].asString(), "WU_FILE_1");
    // The form field keeps the name as it is. In the part's filename below, the quote becomes %22
    // and the line break %0A, while the Chinese characters stay unescaped.
    EXPECT_EQ(r["fields"][4][1].asString(), "课\"堂\n录像.mp4");
    EXPECT_EQ(r["fields"][7][1].asString(), std::to_string(bytes.size()));
    EXPECT_EQ(r["fields"][9][1].asString(), "video/mp4");
    EXPECT_EQ(r["filename"].asString(), "课%22堂%0A录像.mp4");
    EXPECT_EQ(r["file_content_type"].asString(), "video/mp4");
    EXPECT_EQ(r["sha256"].asString(), Sha256(bytes));
    EXPECT_EQ(r["headers"]["origin"].asString(), "https://site.example");
    EXPECT_EQ(r["headers"]["referer"].asString(), "https://site.example/shared/upload/uploadvideooss");
    // The store saves under the last part of the key, so "tav/1.mp4" is found as 1.mp4.
    QFile kept(svc.DataDir() + "/store/1.mp4");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
}

TEST_F(HttpClientTest, UploadEdges)
{
    TestService svc;
    ASSERT_TRUE(svc.Started());
    QTemporaryDir dir;
    HttpClient client(Trusting());
    std::atomic<UploadState> state{UploadState::Running};

    // Empty file: head and tail only, progress untouched.
    QFile empty(dir.path() + "/empty.mp4");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Starting at -1 shows that progress is not written at all: an empty file has no pieces to
    // count.
    std::atomic<int> progress{-1};
    EXPECT_TRUE(
        client.UploadVideoFile(svc.Base() + "/store", empty.fileName(), StoreFields("d/e.mp4"), &progress, &state)
            .contains("fileid"));
    EXPECT_EQ(progress.load(), -1);
    EXPECT_EQ(svc.Last("/store")["size"].asInt(), 0);

    // A path without a folder goes out as "tmp".
    const QString old = QDir::currentPath();
    // The bare name "plain.mp4" opens only when the working directory holds it.
    QDir::setCurrent(dir.path());
    QFile plain(dir.path() + "/plain.mp4");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("abc");
    plain.close();
    EXPECT_TRUE(client.UploadVideoFile(svc.Base() + "/store", "plain.mp4", StoreFields("d/p.mp4"), &progress, &state)
                    .contains("fileid"));
    // The working directory belongs to the whole process, so it is put back before the next
    // checks.
    QDir::setCurrent(old);
    EXPECT_EQ(svc.Last("/store")["filename"].asString(), "tmp");
    EXPECT_EQ(svc.Last("/store")["fields"][4][1].asString(), "tmp");

    // Refused before anything is sent.
    const size_t before = svc.Requests().size();
    // The file exists here, so the address is the only reason to refuse. The two calls after it
    // turn that around with a good address and a path that cannot be read as a file.
    EXPECT_EQ(client.UploadVideoFile(QStringLiteral("http://127.0.0.1:%1/store").arg(svc.Port()), plain.fileName(), {},
                                     &progress, &state),
              "URL路径不合法");
    EXPECT_EQ(client.UploadVideoFile(svc.Base() + "/store", dir.path() + "/missing.mp4", {}, &progress, &state),
              "不能打开文件，请检查文件是否有读写权限。");
    EXPECT_EQ(client.UploadVideoFile(svc.Base() + "/store", dir.path(), {}, &progress, &state),
              "不能打开文件，请检查文件是否有读写权限。");
    // The same count as before shows that the three refusals never reached the service.
    EXPECT_EQ(svc.Requests().size(), before);
}

// Closed before the upload: one piece goes out, then it stops; the sparse
// file over 2 GiB announces its whole length.
TEST_F(HttpClientTest, UploadCancelAndLength)
{
    TestService svc;
    ASSERT_TRUE(svc.Started());
    QTemporaryDir dir;
    const QString path = dir.path() + "/big.mp4";
    // 2147483649 bytes, two more than a signed 32-bit integer can hold, so a length kept in an int
    // would show up here.
    const qint64 length = (qint64(1) << 31) + 1;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing sets the length without writing data, which keeps the test fast on file systems
        // with sparse files.
        ASSERT_TRUE(f.resize(length));
    }
    HttpClient client(Trusting());
    std::atomic<int> progress{0};
    // Set before the call on purpose: the cancel check comes after a piece is sent, so one piece
    // still goes out.
    std::atomic<UploadState> state{UploadState::Closed};
    size_t before = svc.Count("/store");
    EXPECT_EQ(client.UploadVideoFile(svc.Base() + "/store", path, StoreFields("d/big.mp4"), &progress, &state),
              "上传被中断");
    // Progress is sent * 80 / length + 10. Here 65536 * 80 / 2147483649 is about 0.002, so the
    // value is cut to 10.
    EXPECT_EQ(progress.load(), int(65536 * 80.0 / double(length) + 10.0));
    // The broken request may be recorded only after the client has returned, so the test waits for
    // an entry beyond the earlier count.
    const Json::Value r = svc.WaitNext("/store", before);
    EXPECT_FALSE(r["complete"].asBool());
    EXPECT_LE(r["size"].asUInt64(), 65536u);
    EXPECT_EQ(r["fields"][7][1].asString(), std::to_string(length));
    // The form fields and part headers are counted too, so the announced length must exceed that
    // of the file.
    EXPECT_GT(std::stoll(r["headers"]["content-length"].asString()), length);
    EXPECT_FALSE(QFile::exists(svc.DataDir() + "/store/big.mp4"));

    // Closed from another thread during a running upload; then a file that
    // shrinks while it is sent.
    for (bool shrink : {false, true}) {
        const QString p = dir.path() + (shrink ? "/shrink.mp4" : "/cancel.mp4");
        {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // 512 MiB takes long enough to send that the upload is still running when this thread
            // steps in.
            ASSERT_TRUE(f.resize(qint64(512) << 20));
        }
        progress = 0;
        state = UploadState::Running;
        before = svc.Count("/store");
        QString result;
        std::thread worker([&] {
            result = client.UploadVideoFile(svc.Base() + "/store", p, StoreFields("d/x.mp4"), &progress, &state);
        });
        // Progress starts at 0 and the first piece lifts it to at least 10, so passing this loop
        // means that data is already flowing.
        while (progress.load() < 10)
            std::this_thread::yield();
        // Cutting the file to 4096 bytes leaves the sender with less than the length it announced,
        // which must end in an error and not in a short upload.
        if (shrink)
            ASSERT_EQ(truncate(p.toUtf8().constData(), 4096), 0);
        else
            state = UploadState::Closed;
        // The worker writes the plain QString result, so it may be read only after the join.
        worker.join();
        EXPECT_EQ(result, shrink ? "文件在上传过程中变短了，上传失败，请重新上传" : "上传被中断");
        // 90 is reached only when the whole file has been sent, so a lower value confirms that the
        // upload stopped midway.
        EXPECT_LT(progress.load(), 90);
        EXPECT_FALSE(svc.WaitNext("/store", before)["complete"].asBool());
    }
}
