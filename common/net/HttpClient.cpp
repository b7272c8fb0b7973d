/*
 * Sends https requests through libcurl: plain gets and form posts, picture downloads, and file
 * uploads as multipart forms. Request, Get and DownloadImage go through Fetch, which follows
 * redirects itself, while UploadFile sets up its own transfer. Both paths call Prepare, which ties
 * the libcurl handle to a Transfer that the callbacks fill. A callback that stops a transfer first
 * sets a flag there, and that flag later picks the error text. Settings are process-wide defaults
 * plus the CA file from set.ini, and a default-constructed client rereads them before a transfer.
 */
#include "HttpClient.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "PathUtil.h"
#include "ini/Profile.h"

namespace {

// Upper bound of one file read, the size of Transfer::buffer and the upload buffer size asked of
// libcurl. OnRead relies on the buffer being this large.
constexpr size_t kPiece = 65536;
constexpr char kUserAgent[] = "tavWeb/1.0";

// Guards gDefaults, which Load copies and SetDefaults replaces, possibly from different threads.
std::mutex gDefaultsLock;
NetSettings gDefaults;

void GlobalInit()
{
    // libcurl's global setup has to come before the first easy handle. With call_once, clients
    // constructed at the same time wait until it has finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

// What the callbacks of one transfer share.
struct Transfer {
    std::string body;
    // Largest body in bytes that OnWrite accepts; a reply of exactly this size still passes.
    size_t cap = 0;
    bool tooLarge = false;
    bool stalled = false;
    bool aborted = false;
    // Optional flag owned by the caller. It is polled during the transfer, so it must outlive the
    // call.
    const std::atomic<bool>* abort = nullptr;
    long stallMs = 0;
    Clock::time_point lastMove = Clock::now();
    // Starts at -1, a total no transfer can have, so the first progress call counts as movement
    // and restarts the stall clock.
    curl_off_t lastCount = -1;

    // Uploads only.
    int fd = -1;
    // File size taken when the upload starts. It is the length announced to the server, so exactly
    // this many bytes must follow.
    curl_off_t length = 0;
    // Bytes handed to libcurl so far, which is also the file offset of the next read.
    curl_off_t sent = 0;
    std::atomic<int>* progress = nullptr;
    std::atomic<UploadState>* state = nullptr;
    // Set once a piece has been read while the state was Closed; the following OnRead call then
    // aborts.
    bool stopAfterPiece = false;
    bool cancelled = false;
    bool shortFile = false;
    std::vector<char> buffer;
};

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    // Keeps the request head as it was sent. Each new head replaces the one before, so after a
    // redirect the last hop's head remains.
    if (type == CURLINFO_HEADER_OUT)
        static_cast<std::string*>(user)->assign(data, size);
    return 0;
}

size_t OnWrite(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending, so the body does not grow past the cap. Returning 0 for a
    // non-empty block makes libcurl end the transfer with a write error, and tooLarge tells
    // ErrorText the real cause.
    if (t->body.size() + n > t->cap) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

// libcurl calls this about once a second even when no data moves, which is what lets an idle
// transfer be stopped. A non-zero return aborts it.
int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->abort && t->abort->load()) {
        t->aborted = true;
        return 1;
    }
    const auto now = Clock::now();
    // Both directions are added up, so either sending or receiving counts as movement. With
    // stallMs at 20000, one byte after 19 seconds restarts the wait, while 20001 ms with an
    // unchanged total ends the transfer.
    if (dlnow + ulnow != t->lastCount) {
        t->lastCount = dlnow + ulnow;
        t->lastMove = now;
    } else if (std::chrono::duration_cast<std::chrono::milliseconds>(now - t->lastMove).count() > t->stallMs) {
        t->stalled = true;
        return 1;
    }
    // A closed state takes effect here once some file data has been handed over. This also catches
    // a cancel while libcurl is waiting and not asking OnRead for more.
    if (t->state && t->state->load() == UploadState::Closed && t->sent > 0) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

// Sends exactly the announced length in pieces of at most 64 KiB; a file that
// ends early stops the upload instead of sending a short body.
size_t OnRead(char* out, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->stopAfterPiece) {
        t->cancelled = true;
        return CURL_READFUNC_ABORT;
    }
    // The smallest of libcurl's room, the piece size and what is left of the announced length.
    // With 100000 bytes to send and enough room, the pieces are 65536 and then 34464; the next
    // call gets 0, which ends the part.
    const size_t want = static_cast<size_t>(std::min<curl_off_t>(
        {static_cast<curl_off_t>(size * count), static_cast<curl_off_t>(kPiece), t->length - t->sent}));
    if (want == 0)
        return 0;
    size_t got = 0;
    while (got < want) {
        // pread takes its position from sent, so the descriptor's own offset plays no role. It may
        // return fewer bytes than asked, hence the loop, and a read interrupted by a signal is
        // repeated.
        const ssize_t r = pread(t->fd, t->buffer.data() + got, want - got, t->sent + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    // The file ended or failed before the piece was full. The length is already announced, so the
    // upload cannot finish correctly with less.
    if (got < want) {
        t->shortFile = true;
        return CURL_READFUNC_ABORT;
    }
    std::memcpy(out, t->buffer.data(), got);
    t->sent += static_cast<curl_off_t>(got);
    // Maps the file onto 10 to 90, leaving both ends of the scale to others: half sent gives 0.5 *
    // 80 + 10 = 50. The length check avoids dividing by zero.
    if (t->progress && t->length > 0)
        t->progress->store(
            static_cast<int>(static_cast<double>(t->sent) * 80.0 / static_cast<double>(t->length) + 10.0));
    if (t->state && t->state->load() == UploadState::Closed)
        t->stopAfterPiece = true;
    return got;
}

QString Cut(QString text, int limit)
{
    return text.size() > limit ? text.left(limit) : text;
}

// The flags are tested before the code because a callback that stops a transfer leaves libcurl
// with only a general abort or write error. The detail buffer is preferred; if it is empty,
// libcurl's standard text for the code is used.
QString ErrorText(CURLcode code, const Transfer& t, const char* detail)
{
    const QString d = QString::fromUtf8(detail[0] ? detail : curl_easy_strerror(code));
    if (t.tooLarge)
        return QStringLiteral("服务器的回复过大，已放弃");
    if (t.aborted)
        return QStringLiteral("请求已取消");
    if (t.stalled || code == CURLE_OPERATION_TIMEDOUT)
        return QStringLiteral("网络超时，请检查网络后重试");
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
        return QStringLiteral("服务器证书校验失败：") + d;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("无法连接服务器：") + d;
    default:
        return QStringLiteral("网络错误：") + d;
    }
}

// One deleter for the three libcurl types, chosen by overload, so early returns release handles,
// header lists and forms.
struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
using CurlPtr = std::unique_ptr<CURL, CurlFree>;
using ListPtr = std::unique_ptr<curl_slist, CurlFree>;
using MimePtr = std::unique_ptr<curl_mime, CurlFree>;

// Used for the first address and again for each redirect target. A relative or empty address fails
// because it has no https scheme.
bool IsHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// Settings every transfer shares: https only, checks on, time-outs, the reply sink.
void Prepare(CURL* c, const NetSettings& s, Transfer* t, char* errors)
{
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Redirects are left to Fetch, which checks the target's host and port before going there.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes libcurl require that the certificate matches the host name, in addition to the chain
    // check above.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, s.caFile.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
    // Keeps libcurl from using signals for time-outs, which would not suit a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    // libcurl keeps this pointer and the Transfer pointers below without copying what they point
    // to, so both must stay alive until the transfer has ended.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, t);
    // Progress reporting is off by default in libcurl; without this line OnProgress would not run,
    // and neither stalls nor cancels would be noticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, t);
    t->stallMs = s.stallTimeoutMs;
}

// "Name: value" as libcurl wants it: an empty value becomes "Name;".
std::string HeaderLine(const QString& header)
{
    const qsizetype colon = header.indexOf(QLatin1Char(':'));
    // libcurl reads "Name:" as an order to drop that header, and "Name;" as a header with no
    // value. So "X-Tag: " becomes "X-Tag;", while "X-Tag: 5" passes unchanged.
    if (colon > 0 && header.mid(colon + 1).trimmed().isEmpty())
        return header.left(colon).toStdString() + ";";
    return header.toStdString();
}

} // namespace

NetSettings NetSettings::Load()
{
    NetSettings s;
    {
        // The lock covers just the copy; the file is read after it is released.
        std::lock_guard<std::mutex> lock(gDefaultsLock);
        s = gDefaults;
    }
    const std::string dir = GetExeDirA();
    // A path starting with '/' is used as it stands, any other is taken relative to the program's
    // directory. A missing or empty entry leaves caFile empty, and Prepare then keeps libcurl's
    // default certificates.
    if (auto ca = plat::ReadProfileString(dir + "set.ini", "soft", "CaFile"); ca && !ca->empty())
        s.caFile = QString::fromStdString(ca->front() == '/' ? *ca : dir + *ca);
    return s;
}

void NetSettings::SetDefaults(const NetSettings& limits)
{
    std::lock_guard<std::mutex> lock(gDefaultsLock);
    gDefaults = limits;
    // The CA file is not a default that callers can set here; Load takes it from set.ini. Clients
    // that follow the settings file see new limits at their next Refresh.
    gDefaults.caFile.clear();
}

HttpClient::HttpClient() : HttpClient(NetSettings::Load())
{
    // Marks the settings as reloadable. A client built with explicit settings keeps them, because
    // Refresh then does nothing.
    fromSettingsFile_ = true;
}

void HttpClient::Refresh()
{
    // A dialog may stay open while the teacher mends set.ini.
    if (fromSettingsFile_)
        settings_ = NetSettings::Load();
}

HttpClient::HttpClient(NetSettings settings) : settings_(std::move(settings))
{
    GlobalInit();
}

HttpClient::~HttpClient() = default;

// Runs one request with its redirects. A non-empty error means no usable reply; otherwise status
// and body are those of the final answer, and judging the status is left to the caller. A null
// body means GET.
HttpClient::Reply HttpClient::Fetch(const QString& address, const std::string& header, const std::string* body,
                                    long cap, const std::atomic<bool>* abort)
{
    Refresh();
    Reply reply;
    QUrl url(address);
    if (!IsHttps(url)) {
        reply.error = QStringLiteral("地址无效或不是 https 地址");
        return reply;
    }
    const QString host = url.host();
    const int port = url.port(443);
    const bool hasHeader = !header.empty();
    // A line break inside the text would turn one header into several on the wire.
    if (header.find_first_of("\r\n") != std::string::npos) {
        reply.error = QStringLiteral("请求头无效");
        return reply;
    }
    bool post = body != nullptr;
    // Each hop gets a new handle and Transfer, so the body of a redirect answer is dropped and the
    // stall clock and call time-out start afresh.
    for (int hop = 0;; ++hop) {
        CurlPtr c(curl_easy_init());
        Transfer t;
        t.cap = static_cast<size_t>(cap);
        t.abort = abort;
        char errors[CURL_ERROR_SIZE] = {};
        Prepare(c.get(), settings_, &t, errors);
        curl_easy_setopt(c.get(), CURLOPT_URL, url.toString(QUrl::FullyEncoded).toUtf8().constData());
        curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, settings_.callTimeoutMs);
        ListPtr headers;
        // curl_slist_append returns the list's head, so the old pointer is released first and the
        // result owned again. The list must live until the transfer ends, since libcurl does not
        // copy it.
        auto add = [&](const std::string& line) { headers.reset(curl_slist_append(headers.release(), line.c_str())); };
        if (hasHeader)
            add(header);
        if (post) {
            add("Content-Type: application/x-www-form-urlencoded;charset=UTF-8");
            curl_easy_setopt(c.get(), CURLOPT_POST, 1L);
            curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
            // libcurl does not copy this data either; the caller's string has to last through
            // every hop.
            curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, body->data());
        } else {
            curl_easy_setopt(c.get(), CURLOPT_HTTPGET, 1L);
        }
        if (headers)
            curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(c.get(), CURLOPT_DEBUGFUNCTION, OnDebug);
        curl_easy_setopt(c.get(), CURLOPT_DEBUGDATA, &lastHead_);
        // The debug callback runs only in verbose mode. As OnDebug takes the output, nothing is
        // printed to stderr.
        curl_easy_setopt(c.get(), CURLOPT_VERBOSE, 1L);
        const CURLcode rc = curl_easy_perform(c.get());
        if (rc != CURLE_OK) {
            reply.error = Cut(ErrorText(rc, t, errors), 199);
            return reply;
        }
        curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &reply.status);
        const long s = reply.status;
        if (s == 301 || s == 302 || s == 303 || s == 307 || s == 308) {
            char* location = nullptr;
            // The target comes back as an absolute address in memory owned by the handle, so it is
            // copied into a QString before the handle goes. It stays null without a Location
            // header and then fails the check below.
            curl_easy_getinfo(c.get(), CURLINFO_REDIRECT_URL, &location);
            const QUrl next(location ? QString::fromUtf8(location) : QString());
            // Compared with the first address, not the previous hop, so the header and body stay
            // with the host and port the caller named. A missing port counts as 443.
            if (!IsHttps(next) || next.host() != host || next.port(443) != port) {
                reply.error = QStringLiteral("服务器转向了不可信的地址");
                return reply;
            }
            // With maxRedirects at 3, hops 0 to 2 may redirect and a redirect answer at hop 3 is
            // an error.
            if (hop >= settings_.maxRedirects) {
                reply.error = QStringLiteral("服务器转向次数过多");
                return reply;
            }
            // After 301, 302 or 303 the request goes on as a GET without body; 307 and 308 repeat
            // the POST. Once cleared, post stays false for later hops.
            if (s != 307 && s != 308)
                post = false;
            url = next;
            continue;
        }
        reply.body = std::move(t.body);
        return reply;
    }
}

// Returns the body on status 200 and otherwise an error text in the same string. The body argument
// is ignored unless post is set.
QString HttpClient::Request(const QString& url, const QString& header, const QString& body, bool post)
{
    const std::string utf8 = body.toStdString();
    const Reply r = Fetch(url, header.isEmpty() ? std::string() : HeaderLine(header), post ? &utf8 : nullptr,
                          settings_.maxReplyBytes);
    if (!r.error.isEmpty())
        return r.error;
    if (r.status != 200)
        return QStringLiteral("网络错误，错误代码: %1").arg(r.status);
    return QString::fromUtf8(r.body);
}

// Writes exactly one output: body on true, error on false. Any status but 200 counts as failure.
bool HttpClient::Get(const QString& url, long cap, std::string* body, QString* error, const std::atomic<bool>* abort)
{
    Reply r = Fetch(url, std::string(), nullptr, cap, abort);
    if (r.error.isEmpty() && r.status != 200)
        r.error = QStringLiteral("网络错误，错误代码: %1").arg(r.status);
    if (!r.error.isEmpty()) {
        *error = r.error;
        return false;
    }
    *body = std::move(r.body);
    return true;
}

// The result points into this client: the caller must not delete it, and the next download
// overwrites it. Null means a failed request, another status than 200 or data that is no readable
// picture.
QImage* HttpClient::DownloadImage(const QString& url)
{
    picture_ = QImage();
    const Reply r = Fetch(url, std::string(), nullptr, settings_.maxPictureBytes);
    if (!r.error.isEmpty() || r.status != 200)
        return nullptr;
    QByteArray bytes = QByteArray::fromStdString(r.body);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is detected from the bytes, as the buffer has no file name to go by.
    reader.setDecideFormatFromContent(true);
    // In megabytes: a small file that declares huge dimensions is refused instead of using up
    // memory.
    reader.setAllocationLimit(256);
    if (!reader.read(&picture_) || picture_.isNull()) {
        picture_ = QImage();
        return nullptr;
    }
    return &picture_;
}

// "/a/b.mp4" gives "b.mp4"; a path without any slash gives "tmp".
QString HttpClient::UploadName(const QString& filePath)
{
    const qsizetype slash = filePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral("tmp") : filePath.mid(slash + 1);
}

QString HttpClient::UploadFile(const QString& address, const QString& filePath, const QString& contentType,
                               FormFields fields, std::atomic<int>* progress, std::atomic<UploadState>* state)
{
    const QString name = UploadName(filePath);
    const QUrl url(address);
    if (!IsHttps(url))
        return QStringLiteral("URL路径不合法");
    Transfer t;
    t.fd = open(filePath.toUtf8().constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A directory can also be opened read-only, so the type is checked too; st_size is the content
    // length just for a regular file.
    if (t.fd < 0 || fstat(t.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (t.fd >= 0)
            close(t.fd);
        return QStringLiteral("不能打开文件，请检查文件是否有读写权限。");
    }
    t.length = st.st_size;
    t.progress = progress;
    t.state = state;
    Refresh();
    t.cap = static_cast<size_t>(settings_.maxReplyBytes);
    t.buffer.resize(kPiece);

    fields.emplace(QStringLiteral("id"), QStringLiteral("WU_FILE_1"));
    fields.emplace(QStringLiteral("name"), name);
    fields.emplace(QStringLiteral("type"), contentType);
    fields.emplace(QStringLiteral("size"), QString::number(static_cast<qlonglong>(t.length)));

    CurlPtr c(curl_easy_init());
    char errors[CURL_ERROR_SIZE] = {};
    // No overall time-out is set as in Fetch, since a large file may take long. The connect
    // time-out and the stall check bound the wait.
    Prepare(c.get(), settings_, &t, errors);
    curl_easy_setopt(c.get(), CURLOPT_URL, url.toString(QUrl::FullyEncoded).toUtf8().constData());
    curl_easy_setopt(c.get(), CURLOPT_UPLOAD_BUFFERSIZE, static_cast<long>(kPiece));

    MimePtr mime(curl_mime_init(c.get()));
    for (const auto& [key, value] : fields) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, key.toUtf8().constData());
        const QByteArray v = value.toUtf8();
        // libcurl copies names and values, so these temporaries may go after each round.
        curl_mime_data(part, v.constData(), static_cast<size_t>(v.size()));
    }
    curl_mimepart* file = curl_mime_addpart(mime.get());
    curl_mime_name(file, "file");
    curl_mime_filename(file, name.toUtf8().constData());
    curl_mime_type(file, contentType.toUtf8().constData());
    // Announces the length up front and has libcurl pull the content through OnRead, so the file
    // is not loaded whole.
    curl_mime_data_cb(file, t.length, OnRead, nullptr, nullptr, &t);
    curl_easy_setopt(c.get(), CURLOPT_MIMEPOST, mime.get());

    ListPtr headers;
    auto add = [&](const QString& line) {
        headers.reset(curl_slist_append(headers.release(), line.toUtf8().constData()));
    };
    add(QStringLiteral("Connection: keep-alive"));
    if (!origin_.isEmpty()) {
        add(QStringLiteral("Origin: ") + origin_);
        add(QStringLiteral("Referer: ") + origin_ + QStringLiteral("/shared/upload/uploadvideooss"));
    }
    add(QStringLiteral("Accept: */*"));
    add(QStringLiteral("Accept-Language: zh-CN,zh;q=0.8"));
    add(QStringLiteral("DNT: 1"));
    // An empty value removes the Expect header, so libcurl does not pause for a "100 Continue"
    // before the body.
    add(QStringLiteral("Expect:"));
    curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers.get());

    const CURLcode rc = curl_easy_perform(c.get());
    long status = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
    // OnRead needs the descriptor until the transfer has returned, so this is the earliest point
    // to close it.
    close(t.fd);
    // The two flags come before rc, because libcurl reports both cases as a plain abort.
    if (t.cancelled)
        return QStringLiteral("上传被中断");
    if (t.shortFile)
        return QStringLiteral("文件在上传过程中变短了，上传失败，请重新上传");
    if (rc != CURLE_OK)
        return Cut(ErrorText(rc, t, errors), 259);
    if (status != 200)
        return QStringLiteral("服务器出错，返回代码:%1").arg(status);
    return QString::fromUtf8(t.body);
}
