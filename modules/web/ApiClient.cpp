/*
 * Sends the service's requests and turns each reply into an ApiResult. The named calls hand a path
 * and a JSON body to Call, which reads the base address, adds the stored token when asked, posts
 * and parses. Uploads to the store go another way: StoreFields turns a signature reply into form
 * fields, and the file is posted to the URL the caller supplies. The origin comes from WebBaseUrl
 * and is set on construction and again before each upload, while Call reads only ApiBaseUrl.
 */
#include "ApiClient.h"

#include <QUrl>

#include "IniUser.h"
#include "JsonBody.h"
#include "PathUtil.h"
#include "ini/Profile.h"

// Accepts nothing beyond scheme, host, port and a lone slash, because callers append their own
// path to the result. A missing key becomes an empty text, which has no https scheme and so fails
// the same test as a malformed address.
QString ApiClient::BaseUrl(const char* key, QString* error)
{
    const auto value = plat::ReadProfileString(GetExeDirA() + "set.ini", "web", key);
    const QString text = value ? QString::fromStdString(*value).trimmed() : QString();
    const QUrl url(text);
    const bool ok = url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
                    (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery() &&
                    !url.hasFragment() && url.userInfo().isEmpty();
    if (!ok) {
        if (error)
            *error = QStringLiteral("设置 [web] %1 无效：需要 https 地址（https://主机[:端口]），请检查 set.ini")
                         .arg(QLatin1String(key));
        return QString();
    }
    // Rebuilding from the parts drops a trailing slash and gives the host in its ASCII form. QUrl
    // reports -1 when no port was written, so the port is then left out; a host with port 8443 and
    // a final slash ends in ":8443".
    QString base = QStringLiteral("https://") + url.host(QUrl::FullyEncoded);
    if (url.port() > 0)
        base += QLatin1Char(':') + QString::number(url.port());
    return base;
}

bool ApiClient::IsValidToken(const QString& token)
{
    if (token.isEmpty())
        return false;
    // The range excludes the space and all control characters. A carriage return or line feed in a
    // token would otherwise end the header line it is placed in.
    for (QChar c : token)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    return true;
}

ApiClient::ApiClient()
{
    SetOrigin(BaseUrl("WebBaseUrl", nullptr));
}

ApiResult ApiClient::Call(const char* path, bool withToken, const std::string& body)
{
    QString error;
    const QString base = BaseUrl("ApiBaseUrl", &error);
    if (base.isEmpty())
        return ApiResult::Failure(error);
    QString header;
    if (withToken) {
        const QString token = IniUser().GetAccessToken();
        // An empty token is let through and sent as an empty header value, leaving the answer to
        // the service. A malformed one fails here, before any request, with the same code as an
        // expired token.
        if (!token.isEmpty() && !IsValidToken(token)) {
            ApiResult r = ApiResult::Failure(QStringLiteral("登录信息无效，请重新登录"));
            r.code = 101;
            return r;
        }
        header = QStringLiteral("x-access-token: ") + token;
    }
    // The base never ends in a slash, so each path has to begin with one.
    return ApiResult::Parse(PostWithHeader(base + QLatin1String(path), header, QString::fromStdString(body)));
}

ApiResult ApiClient::Login(const QString& user, const QString& password, const QString& from)
{
    return Call("/service/login", false,
                JsonBody().Add("usertitle", user).Add("password", password).Add("from", from).Text());
}

ApiResult ApiClient::Logout()
{
    return Call("/service/login/logout", true, std::string());
}
ApiResult ApiClient::VideoSignature()
{
    return Call("/service/upload/videosignature2", true, std::string());
}
ApiResult ApiClient::VideoThumbSignature()
{
    return Call("/service/upload/videothumbsignature", true, std::string());
}
ApiResult ApiClient::UploadDetail()
{
    return Call("/service/tav/uploaddetail", true, std::string());
}
ApiResult ApiClient::SaveVideo(const std::string& body)
{
    return Call("/service/tav/savevideo", true, body);
}
ApiResult ApiClient::SaveVideoThumbFile(const std::string& body)
{
    return Call("/service/upload/savevideothumbfile", true, body);
}
ApiResult ApiClient::RedirectParam(const std::string& body)
{
    return Call("/service/tav/redirectparam", true, body);
}

ApiResult ApiClient::Feedback(const QString& feedback, const QString& name, const QString& contact)
{
    return Call("/service/ucenter/feedback", false,
                JsonBody()
                    .Add("prmdesc", feedback)
                    .Add("fromtype", QStringLiteral("8"))
                    .Add("contacts", contact)
                    .Add("uname", name)
                    .Text());
}

ApiResult ApiClient::AccessLog(const QString& text)
{
    // The text becomes the request body as it stands, without the quoting that JsonBody gives the
    // other calls.
    return Call("/service/product/accesslog", false, text.toStdString());
}

ApiResult ApiClient::UploadVideoToStore(const QString& url, const QString& path, FormFields fields,
                                        std::atomic<int>* progress, std::atomic<UploadState>* state)
{
    // Reading the address again lets an edit of set.ini take effect without making a new client.
    SetOrigin(BaseUrl("WebBaseUrl", nullptr));
    return ApiResult::Parse(UploadVideoFile(url, path, std::move(fields), progress, state));
}

ApiResult ApiClient::UploadImageToStore(const QString& url, const QString& path, FormFields fields,
                                        std::atomic<int>* progress, std::atomic<UploadState>* state)
{
    SetOrigin(BaseUrl("WebBaseUrl", nullptr));
    return ApiResult::Parse(UploadImageFile(url, path, std::move(fields), progress, state));
}

// With dir "a", uuid "b" and suffix ".mp4" the key is "a/b.mp4". Members absent from the reply
// become empty texts rather than errors, so the reply's code has to be checked before its fields
// are used.
FormFields ApiClient::StoreFields(const ApiResult& s, const char* suffix)
{
    FormFields f;
    f.emplace(QStringLiteral("key"),
              s.GetDataString("dir") + QLatin1Char('/') + s.GetDataString("uuid") + QLatin1String(suffix));
    f.emplace(QStringLiteral("policy"), s.GetDataString("policy"));
    f.emplace(QStringLiteral("OSSAccessKeyId"), s.GetDataString("accessid"));
    // The store's default answer to a successful form post is 204 without a body; this asks for
    // 200.
    f.emplace(QStringLiteral("success_action_status"), QStringLiteral("200"));
    f.emplace(QStringLiteral("callback"), s.GetDataString("callback"));
    f.emplace(QStringLiteral("signature"), s.GetDataString("signature"));
    return f;
}
