#pragma once
#include <QImage>
#include <QString>

#include <atomic>
#include <map>
#include <string>

// Blocking HTTPS requests over libcurl: a POST or GET whose result is the
// reply body or an error text, a picture download, and a streamed multipart
// upload with progress and cancel. Only https is spoken; the peer and host
// checks stay on, and an extra CA file may be trusted besides the system's.
// No failure is an error code: the caller parses the text as the service's
// JSON, and every error text is plain Chinese text that does not parse.

// Shared by an upload and the window that shows it: the window reads the
// progress and may set Closed to stop the upload after its current piece.
enum class UploadState : int { Closed, Running, Complete };

// Form fields of an upload, ordered by the UTF-16 code units of the names;
// inserting a name that is present keeps the first value.
using FormFields = std::map<QString, QString>;

struct NetSettings {
    QString caFile; // extra trusted certificates (PEM), empty: system only
    long connectTimeoutMs = 10000;
    long stallTimeoutMs = 30000; // no byte moved for this long ends a transfer
    long callTimeoutMs = 60000;  // whole request or picture download (not uploads)
    long maxReplyBytes = 1 << 20;
    long maxPictureBytes = 16 << 20;
    int maxRedirects = 3;

    // [soft] CaFile of set.ini, and the time-outs set for this process.
    static NetSettings Load();
    // Replaces the time-outs and caps that Load gives (tests shorten them).
    static void SetDefaults(const NetSettings& limits);
};

class HttpClient {
public:
    // Reads NetSettings::Load again before every request.
    HttpClient();
    // Keeps these settings for its whole life.
    explicit HttpClient(NetSettings settings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // header: one "Name: value" line or empty; a line with an empty value is
    // sent as an empty header.
    QString Request(const QString& url, const QString& header, const QString& body, bool post);
    QString Post(const QString& url, const QString& body) { return Request(url, QString(), body, true); }
    QString PostWithHeader(const QString& url, const QString& header, const QString& body)
    {
        return Request(url, header, body, true);
    }

    // A GET that succeeds only with status 200 and a whole body of at most cap
    // bytes; otherwise false with the error text. A set *abort ends it soon.
    bool Get(const QString& url, long cap, std::string* body, QString* error, const std::atomic<bool>* abort = nullptr);

    // The client's picture, valid until the next download; null on any failure.
    QImage* DownloadImage(const QString& url);

    QString UploadFile(const QString& url, const QString& filePath, const QString& contentType, FormFields fields,
                       std::atomic<int>* progress, std::atomic<UploadState>* state);
    QString UploadVideoFile(const QString& url, const QString& filePath, FormFields fields, std::atomic<int>* progress,
                            std::atomic<UploadState>* state)
    {
        return UploadFile(url, filePath, QStringLiteral("video/mp4"), std::move(fields), progress, state);
    }
    QString UploadImageFile(const QString& url, const QString& filePath, FormFields fields, std::atomic<int>* progress,
                            std::atomic<UploadState>* state)
    {
        return UploadFile(url, filePath, QStringLiteral("image/jpeg"), std::move(fields), progress, state);
    }

    // The web site's address for the Origin and Referer lines of uploads.
    void SetOrigin(const QString& origin) { origin_ = origin; }
    const NetSettings& Settings() const { return settings_; }
    // The request line and headers of the last request sent by Request.
    const std::string& LastRequestHead() const { return lastHead_; }

    // The file name an upload announces for a path ("tmp" without a folder).
    static QString UploadName(const QString& filePath);

private:
    struct Reply {
        long status = 0;
        std::string body;
        QString error; // empty when the transfer itself worked
    };
    Reply Fetch(const QString& url, const std::string& header, const std::string* body, long cap,
                const std::atomic<bool>* abort = nullptr);

    void Refresh();

    NetSettings settings_;
    bool fromSettingsFile_ = false;
    QString origin_;
    QImage picture_;
    std::string lastHead_;
};
