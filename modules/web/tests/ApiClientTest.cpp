/*
 * Tests ApiClient against the ini settings and a local TestService that records requests. The
 * first two tests check the base address and token rules without a service. The last one logs in,
 * stores the token through IniUser and runs a table of calls, comparing each recorded request with
 * the expected path, header and body. Its steps build on each other, because the token from the
 * login is needed by the calls that follow.
 */
#include <gtest/gtest.h>

#include <json/reader.h>

#include "ApiClient.h"
#include "IniUser.h"
#include "JsonBody.h"
#include "TestService.h"

namespace {
// Decodes a recorded body, so a test can compare the values themselves instead of their JSON
// escapes.
Json::Value BodyOf(const Json::Value& request)
{
    Json::Value v;
    Json::Reader().parse(request["body"].asString(), v);
    return v;
}
} // namespace

TEST(ApiClient, BaseAddressesAreChecked)
{
    // An empty base means the address is refused. A port is kept and a lone trailing slash
    // dropped, while a path, a user name, another scheme or no scheme leads to refusal.
    const struct {
        const char* value;
        const char* base;
    } cases[] = {{"https://api.example", "https://api.example"},
                 {"https://api.example:8443/", "https://api.example:8443"},
                 {"", ""},
                 {"http://api.example", ""},
                 {"https://api.example/path", ""},
                 {"https://user@api.example", ""},
                 {"ftp://api.example", ""},
                 {"api.example", ""}};
    for (const auto& c : cases) {
        WriteIni("web", "ApiBaseUrl", QString::fromUtf8(c.value));
        QString error;
        EXPECT_EQ(ApiClient::BaseUrl("ApiBaseUrl", &error), c.base) << c.value;
        // The error text must be empty exactly when an address came back.
        EXPECT_EQ(error.isEmpty(), c.base[0] != 0);
        if (!c.base[0]) {
            // A refused address must surface as code 9 with the setting's name in the message, so
            // the user can tell which entry is wrong.
            const ApiResult r = ApiClient().Feedback("a", "b", "c");
            EXPECT_EQ(r.code, 9);
            EXPECT_TRUE(r.msg.contains("ApiBaseUrl")) << r.msg.toStdString();
        }
    }
}

TEST(ApiClient, TokenRule)
{
    // The token travels in a header line, so a CR LF inside it would begin a second header; 0x7f
    // is the control character just above the visible ASCII range.
    const struct {
        QString token;
        bool ok;
    } cases[] = {{"abcDEF123-_.~", true}, {"", false},   {"a b", false},
                 {"a\r\nX: 1", false},    {"课", false}, {QString(QChar(0x7f)), false}};
    for (const auto& c : cases)
        EXPECT_EQ(ApiClient::IsValidToken(c.token), c.ok) << c.token.toStdString();
}

// Every call's path, token header and body as the service saw them.
TEST(ApiClient, CallsAgainstTheRequestLog)
{
    TestService svc;
    ASSERT_TRUE(svc.Started());
    svc.WriteSettings();
    IniUser user;
    user.SetAccessToken(QString());
    ApiClient client;

    // No token stored: the header goes out empty and the service answers 101.
    EXPECT_EQ(client.VideoSignature().code, 101);
    // The line break right after the colon shows that the header is present with no value, rather
    // than left out.
    EXPECT_NE(client.LastRequestHead().find("\r\nx-access-token:\r\n"), std::string::npos);
    Json::Value r;

    // A quote and a backslash in the name show that the body is escaped: te"a\cher must arrive as
    // te\"a\\cher between its quotes.
    const QString name = QStringLiteral("te\"a\\cher");
    EXPECT_EQ(client.Login(name, "secret", "05").code, 2);
    r = svc.Last("/service/login");
    EXPECT_EQ(r["body"].asString(), R"({"usertitle":"te\"a\\cher","password":"secret","from":"05"})");
    // Login is the call that obtains a token, so it must not send one.
    EXPECT_FALSE(r["headers"].isMember("x-access-token"));

    const ApiResult login = client.Login("teacher", "secret", "05");
    ASSERT_EQ(login.code, 1);
    const QString token = login.GetDataString("access_token");
    ASSERT_TRUE(ApiClient::IsValidToken(token));
    user.SetAccessToken(token);
    ASSERT_EQ(user.GetAccessToken(), token);

    // One row per call: its path, how to run it, the exact body and whether the token header
    // belongs to it. Logout has to stay last, since it ends the session that the rows above rely
    // on.
    struct Call {
        const char* path;
        std::function<ApiResult()> run;
        std::string body;
        bool token;
    } calls[] = {
        {"/service/upload/videosignature2", [&] { return client.VideoSignature(); }, "", true},
        {"/service/upload/videothumbsignature", [&] { return client.VideoThumbSignature(); }, "", true},
        {"/service/tav/uploaddetail", [&] { return client.UploadDetail(); }, "", true},
        {"/service/tav/savevideo", [&] { return client.SaveVideo(R"({"fileid":"F"})"); }, R"({"fileid":"F"})", true},
        {"/service/upload/savevideothumbfile", [&] { return client.SaveVideoThumbFile(R"({"filename":"a"})"); },
         R"({"filename":"a"})", true},
        {"/service/tav/redirectparam", [&] { return client.RedirectParam(R"({"type":"02","code":""})"); },
         R"({"type":"02","code":""})", true},
        {"/service/ucenter/feedback", [&] { return client.Feedback("两行\n意见", "张\"三", "qq 1"); },
         R"({"prmdesc":"\u4e24\u884c\n\u610f\u89c1","fromtype":"8","contacts":"qq 1","uname":"\u5f20\"\u4e09"})",
         false},
        {"/service/product/accesslog", [&] { return client.AccessLog(R"({"userid":"1"})"); }, R"({"userid":"1"})",
         false},
        {"/service/login/logout", [&] { return client.Logout(); }, "", true},
    };
    for (const Call& c : calls) {
        const ApiResult result = c.run();
        EXPECT_EQ(result.code, 1) << c.path << " " << result.msg.toStdString();
        const Json::Value req = svc.Last(c.path);
        EXPECT_EQ(req["method"].asString(), "POST") << c.path;
        EXPECT_EQ(req["body"].asString(), c.body) << c.path;
        // Checked in both directions: feedback and accesslog must go out without the header even
        // though a token is stored.
        EXPECT_EQ(req["headers"].isMember("x-access-token"), c.token) << c.path;
        if (c.token) {
            EXPECT_EQ(req["headers"]["x-access-token"].asString(), token.toStdString()) << c.path;
        }
    }
    EXPECT_EQ(BodyOf(svc.Last("/service/ucenter/feedback"))["prmdesc"].asString(), "两行\n意见");
    // The logout ended the session at the service.
    EXPECT_EQ(client.UploadDetail().code, 101);

    // A token that is not visible ASCII never goes out.
    user.SetAccessToken(QStringLiteral("bad token"));
    // An unchanged request count proves that the 101 below was produced by the client and not by
    // the service.
    const size_t before = svc.Requests().size();
    EXPECT_EQ(client.VideoSignature().code, 101);
    EXPECT_EQ(svc.Requests().size(), before);
    // Leaves the store without a token, so the bad one does not reach a later test.
    user.SetAccessToken(QString());
}
