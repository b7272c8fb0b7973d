#pragma once
#include "ApiResult.h"
#include "HttpClient.h"

// The service's calls, each one blocking POST parsed into an ApiResult. The
// addresses come from [web] ApiBaseUrl and WebBaseUrl of set.ini, read at
// every call like the CA file; a missing or non-https address fails every
// call with a text naming the key.
class ApiClient : public HttpClient {
public:
    ApiClient();

    ApiResult Login(const QString& user, const QString& password, const QString& from);
    ApiResult Logout();
    ApiResult VideoSignature();
    ApiResult VideoThumbSignature();
    ApiResult UploadDetail();
    ApiResult SaveVideo(const std::string& body);
    ApiResult SaveVideoThumbFile(const std::string& body);
    ApiResult RedirectParam(const std::string& body);
    ApiResult Feedback(const QString& feedback, const QString& name, const QString& contact);
    ApiResult AccessLog(const QString& text);
    ApiResult UploadVideoToStore(const QString& url, const QString& path, FormFields fields, std::atomic<int>* progress,
                                 std::atomic<UploadState>* state);
    ApiResult UploadImageToStore(const QString& url, const QString& path, FormFields fields, std::atomic<int>* progress,
                                 std::atomic<UploadState>* state);

    // "https://host[:port]" of the key, or empty with the reason in error.
    static QString BaseUrl(const char* key, QString* error);
    // A token is non-empty visible ASCII; anything else never goes on the wire.
    static bool IsValidToken(const QString& token);
    // The store's form fields from a signature reply: "key" is dir/uuid + suffix.
    static FormFields StoreFields(const ApiResult& signature, const char* suffix);

private:
    ApiResult Call(const char* path, bool withToken, const std::string& body);
};
