// tavweb-testsvc: the web service and object store of the web client's
// tests, on 127.0.0.1 over HTTPS. Every request is logged as one JSON line
// in DATA/requests.jsonl; uploads are kept in DATA/store/.
#include <httplib.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <json/json.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "QrPicture.h"

namespace {

// Filled from the command line. A call has at most one fault; a later one for the same call
// replaces it.
struct Options {
    std::string cert, key, data, user = "teacher", password = "secret", schid = "1";
    int port = 0;
    std::map<std::string, std::string> faults; // call -> kind
};

// Options and port are set before the server listens and only read afterwards, so handlers use
// them without the lock.
Options gOpt;
int gPort = 0;
// Guards gToken and the writing of the log file. It is not recursive: code that holds it must not
// call Log.
std::mutex gLock;
// Empty before the first login and after a logout; calls that need a token are then refused.
std::string gToken; // the token issued by the last login
int gNextId = 1;

std::string Base()
{
    return "https://127.0.0.1:" + std::to_string(gPort);
}

std::string Write(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    b["emitUTF8"] = true;
    return Json::writeString(b, v);
}

void Log(const Json::Value& entry)
{
    // Handlers run on several threads; the lock keeps their lines from mixing. The file is closed
    // again on return, so another process can read the entry from then on.
    std::lock_guard<std::mutex> lock(gLock);
    std::ofstream out(gOpt.data + "/requests.jsonl", std::ios::app);
    out << Write(entry) << "\n";
}

Json::Value RequestEntry(const httplib::Request& req)
{
    Json::Value e;
    e["method"] = req.method;
    e["path"] = req.path;
    Json::Value headers(Json::objectValue);
    // Names are lowered so that a test finds a header however the client spelled it; of a repeated
    // header the last value stays. The four names left out are added by httplib for the connection
    // and were not sent by the client.
    for (const auto& [name, value] : req.headers) {
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower != "remote_addr" && lower != "remote_port" && lower != "local_addr" && lower != "local_port")
            headers[lower] = value;
    }
    e["headers"] = headers;
    return e;
}

std::string Random(size_t n)
{
    static std::mt19937_64 rng(std::random_device{}());
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += digits[rng() % 16];
    return s;
}

std::string Gzip(const std::string& plain)
{
    z_stream z{};
    // Window bits 31 mean 15 for the largest window plus 16 for a gzip header and trailer instead
    // of the zlib ones.
    deflateInit2(&z, 1, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    // The bound is the worst case for this input, so a single deflate call with Z_FINISH can
    // complete; the string is cut to the real size afterwards.
    std::string out(deflateBound(&z, plain.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Small on the wire, 8 MiB once inflated; made before the service answers.
const std::string& GzipBomb()
{
    static const std::string bomb = Gzip(std::string(8 << 20, '0'));
    return bomb;
}

std::string Encode(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format, 95);
    return bytes.toStdString();
}

QImage Thumb(QRgb colour)
{
    QImage img(250, 140, QImage::Format_RGB32);
    img.fill(colour);
    QPainter p(&img);
    p.fillRect(20, 20, 80, 100, Qt::white);
    return img;
}

std::string ShareUrl(const std::string& resid)
{
    return Base() + "/share/" + resid;
}

// A fault set for this call answers in its place; false when none applies.
bool Fault(const std::string& call, const httplib::Request& req, httplib::Response& res)
{
    const auto it = gOpt.faults.find(call);
    if (it == gOpt.faults.end())
        return false;
    const std::string& kind = it->second;
    // Only matters for "huge": 17 MiB for a picture, 2 MiB for other calls.
    const bool picture = call == "picture";
    if (kind == "notjson")
        res.set_content("<html><body>service down</body></html>", "text/html");
    else if (kind == "array")
        res.set_content("[1,2,3]", "application/json");
    else if (kind == "stringcode")
        res.set_content(R"({"code":"1","msg":"ok","data":{}})", "application/json");
    else if (kind == "missing")
        res.set_content(R"({"code":1})", "application/json");
    else if (kind == "wrongtype")
        res.set_content(R"({"code":1,"msg":{"a":1},"data":[1,2,3]})", "application/json");
    else if (kind == "huge")
        res.set_content(std::string(picture ? (17 << 20) : (2 << 20), 'x'), "application/octet-stream");
    else if (kind == "gzipbomb") {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(GzipBomb(), "application/octet-stream");
    } else if (kind == "stall") {
        // 1200 waits of 100 ms hold the answer back for about 120 seconds. The request is logged
        // only after that, since the callers log when Fault has returned.
        for (int i = 0; i < 1200; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        res.set_content(R"({"code":1})", "application/json");
    } else if (kind == "slow") {
        // Sends one space every 200 ms until 1000 are out, about 200 seconds in all. Data keeps
        // coming, so a limit on silence alone does not end it, and the body never becomes JSON.
        res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (offset >= 1000) {
                sink.done();
                return true;
            }
            return sink.write(" ", 1);
        });
    } else if (kind == "status500")
        res.status = 500, res.set_content("<html>error</html>", "text/html");
    else if (kind == "redirect-http")
        res.set_redirect("http://127.0.0.1:" + std::to_string(gPort) + req.path, 302);
    else if (kind == "redirect-host")
        res.set_redirect("https://localhost:" + std::to_string(gPort) + req.path, 302);
    else
        return false; // call-specific kinds are handled by the call
    return true;
}

// For the kinds that Fault passes over: "login=badtoken" makes Fault return false, so the login
// runs as usual and asks here when it makes the token.
bool HasFault(const std::string& call, const char* kind)
{
    const auto it = gOpt.faults.find(call);
    return it != gOpt.faults.end() && it->second == kind;
}

Json::Value Reply(int code, const std::string& msg, const Json::Value& data = Json::Value())
{
    Json::Value r;
    r["code"] = code;
    r["msg"] = msg;
    // Null data leaves the member out altogether; it is not written as null.
    if (!data.isNull())
        r["data"] = data;
    return r;
}

std::string StoreHost(const std::string& call)
{
    return (HasFault(call, "http-host") ? "http://127.0.0.1:" + std::to_string(gPort) : Base()) + "/store";
}

Json::Value Signature(const std::string& call)
{
    Json::Value d;
    d["accessid"] = "ACCESS-1";
    d["host"] = StoreHost(call);
    d["policy"] = "cG9saWN5";
    d["signature"] = "c2lnbmF0dXJl";
    d["expire"] = 1900000000;
    d["callback"] = "Y2FsbGJhY2s=";
    d["dir"] = "tav/2026";
    // The one value that is new on each call; the rest is fixed apart from the host.
    d["uuid"] = Random(16);
    return d;
}

Json::Value UploadDetail()
{
    Json::Value d;
    d["lastselect"]["gradedesc"] = "高二";
    d["lastselect"]["subjectdesc"] = "数学";
    d["lastselect"]["bookletdesc"] = "下册";
    for (const char* g : {"高一", "高二", "高三"})
        d["grade"].append(g);
    for (const char* s : {"数学", "物理"})
        d["subject"]["basic"].append(s);
    d["subject"]["custom"].append("校本课程");
    d["public"]["platform"] = "1";
    d["public"]["school"] = "0";
    // The ids are numbers and a string on purpose of the reply's shape: 12 and 15 are written
    // bare, "c-7" in quotes, so a reader has to take both.
    const std::pair<Json::Value, const char*> classes[] = {{12, "高二(1)班"}, {15, "高二(2)班"}, {"c-7", "兴趣班"}};
    for (const auto& [id, name] : classes) {
        Json::Value c;
        c["clsid"] = id;
        c["name"] = name;
        // Compared as JSON values, so the string id is simply unequal; only class 12 is ticked.
        c["checked"] = id == Json::Value(12) ? "1" : "0";
        d["public"]["class"].append(c);
    }
    Json::Value g;
    g["tgid"] = 3;
    g["name"] = "数学教研组";
    g["checked"] = "0";
    d["public"]["group"].append(g);
    return d;
}

// The service calls: every path under /service/.
void Service(const httplib::Request& req, httplib::Response& res, Json::Value& log)
{
    // Only the last part of the path counts: "/service/a/login" is the call "login".
    const std::string call = req.path.substr(req.path.rfind('/') + 1);
    // Stored before the fault check, so the log has the body even when a fault answers.
    log["body"] = req.body;
    if (Fault(call, req, res))
        return;
    Json::Value body;
    Json::Reader().parse(req.body, body);
    static const std::set<std::string> tokenCalls = {"videosignature2", "videothumbsignature", "uploaddetail",
                                                     "savevideo",       "savevideothumbfile",  "redirectparam"};
    Json::Value reply;
    std::string token = req.get_header_value("x-access-token");
    // The token is copied and the lock released at once, because the login and logout branches
    // below take the same lock; holding it until there would deadlock.
    std::string issued;
    {
        std::lock_guard<std::mutex> lock(gLock);
        issued = gToken;
    }
    // Without the test for an empty issued token, a request without the header would match the
    // empty gToken and be let in before any login.
    if (tokenCalls.count(call) && (issued.empty() || token != issued)) {
        reply = Reply(101, "登录已过期，请重新登录");
    } else if (call == "login") {
        // The object check comes first because jsoncpp does not allow a lookup by name in an
        // array. A failed login leaves the earlier token valid; a successful one replaces it, so
        // the earlier one stops working.
        if (body.isObject() && body["usertitle"] == gOpt.user && body["password"] == gOpt.password) {
            Json::Value d;
            d["userid"] = "1001";
            d["usertitle"] = gOpt.user;
            d["username"] = "张老师";
            d["usertype"] = "2";
            d["schid"] = gOpt.schid;
            d["useravatar"] = Base() + "/picture/avatar.png";
            d["useravatarbig"] = Base() + "/picture/avatar-big.png";
            // Normally "T" and 31 hex digits, 32 characters. With the fault the token contains a
            // line break, which would start a second header line if a client copied it into a
            // request unchecked.
            std::string t = HasFault(call, "badtoken") ? "tok\r\nX-Injected: 1" : "T" + Random(31);
            {
                std::lock_guard<std::mutex> lock(gLock);
                gToken = t;
            }
            d["access_token"] = t;
            reply = Reply(1, "登录成功", d);
        } else {
            reply = Reply(2, "用户名或密码错误");
        }
    } else if (call == "logout") {
        std::lock_guard<std::mutex> lock(gLock);
        // A logout with an old or absent token is answered with 1 as well, but leaves the current
        // login alone.
        if (!token.empty() && token == gToken)
            gToken.clear();
        reply = Reply(1, "ok");
    } else if (call == "videosignature2" || call == "videothumbsignature") {
        reply = Reply(1, "ok", Signature(call));
    } else if (call == "uploaddetail") {
        reply = Reply(1, "ok", UploadDetail());
    } else if (call == "savevideo") {
        Json::Value d;
        // The first save gives "R1", the share address ".../share/R1" and the picture
        // "qrcode-R1.jpg". Picture takes "R1" out of that name and rebuilds the same share
        // address, so the three must keep their form together.
        const std::string resid = "R" + std::to_string(gNextId++);
        d["shareurl"] = ShareUrl(resid);
        d["resid"] = resid;
        d["qrcode"] = (HasFault(call, "http-host") ? "http://127.0.0.1:" + std::to_string(gPort) : Base()) +
                      "/picture/qrcode-" + resid + ".jpg";
        reply = Reply(1, "保存成功", d);
    } else if (call == "savevideothumbfile") {
        Json::Value d;
        d["thumb_big"] = Base() + "/picture/cover-big.jpg";
        d["thumb_small"] = Base() + "/picture/cover-small.jpg";
        reply = Reply(1, "ok", d);
    } else if (call == "redirectparam") {
        reply = Reply(1, "ok");
        // Full of characters that must be escaped in a query. Dispatch logs the decoded parameter
        // as query_code, so a test can compare it with this text.
        reply["redirectCode"] = "rc+1/2=3&x y";
    } else if (call == "feedback" || call == "accesslog") {
        reply = Reply(1, "ok");
    } else {
        // Returns without a body; Dispatch still logs the request.
        res.status = 404;
        return;
    }
    res.set_content(Write(reply), "application/json");
}

void Picture(const httplib::Request& req, httplib::Response& res)
{
    if (Fault("picture", req, res))
        return;
    const std::string name = req.path.substr(req.path.rfind('/') + 1);
    // Without a dot, rfind gives npos and npos + 1 is 0, so the whole name is taken as the
    // extension and the picture becomes a JPEG.
    const std::string ext = name.substr(name.rfind('.') + 1);
    const char* format = ext == "png" ? "PNG" : ext == "bmp" ? "BMP" : "JPEG";
    QImage img;
    // In "qrcode-R1.jpg" the dot is at 9, so substr(7, 2) is "R1". The code is drawn with modules
    // of 6 pixels.
    if (name.rfind("qrcode-", 0) == 0)
        img = DrawQr(EncodeQr(QString::fromStdString(ShareUrl(name.substr(7, name.rfind('.') - 7)))), 6);
    else if (name.rfind("cover-", 0) == 0)
        img = Thumb(0xff2e7d32);
    else
        img = Thumb(0xff1565c0);
    res.set_content(Encode(img, format), ext == "png" ? "image/png" : ext == "bmp" ? "image/bmp" : "image/jpeg");
}

// The object store: the multipart form streamed to disk with its sha256.
void Store(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader)
{
    // This route does not pass through Dispatch, so it makes and writes its own log entry. When a
    // fault answers, the form is not read and the entry has no fields.
    Json::Value log = RequestEntry(req);
    if (Fault("store", req, res)) {
        Log(log);
        return;
    }
    Json::Value fields(Json::arrayValue);
    std::string current, value, fileName;
    bool inFile = false;
    uint64_t size = 0;
    EVP_MD_CTX* sha = EVP_MD_CTX_new();
    EVP_DigestInit_ex(sha, EVP_sha256(), nullptr);
    const std::string tmp = gOpt.data + "/store/upload-" + Random(8);
    std::ofstream out;
    // A value comes in pieces, and its end shows only when the next part starts or the form ends,
    // so this runs at both places. Fields are kept as [name, value] pairs in an array, which
    // preserves their order and repeated names.
    auto flushField = [&] {
        if (!current.empty() && !inFile) {
            Json::Value f(Json::arrayValue);
            f.append(current);
            f.append(value);
            fields.append(f);
        }
    };
    const bool complete = reader(
        [&](const httplib::MultipartFormData& part) {
            // Must come before current and inFile change, as it still needs those of the part that
            // just ended.
            flushField();
            current = part.name;
            value.clear();
            inFile = !part.filename.empty() || part.name == "file";
            if (inFile) {
                fileName = part.filename;
                log["file_content_type"] = part.content_type;
                out.open(tmp, std::ios::binary);
            }
            return true;
        },
        [&](const char* data, size_t n) {
            if (inFile) {
                out.write(data, static_cast<std::streamsize>(n));
                // Hashed as it arrives, so an upload of any length is never held in memory as a
                // whole.
                EVP_DigestUpdate(sha, data, n);
                size += n;
            } else {
                value.append(data, n);
            }
            return true;
        });
    flushField();
    out.close();
    unsigned char digest[32];
    unsigned int len = 0;
    EVP_DigestFinal_ex(sha, digest, &len);
    EVP_MD_CTX_free(sha);
    // 64 digits and the terminator. Each step writes two digits and a zero, which the next step
    // overwrites; the last one puts its zero at index 64.
    char hex[65] = {};
    for (unsigned i = 0; i < len; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    log["fields"] = fields;
    log["filename"] = fileName;
    log["size"] = Json::UInt64(size);
    log["sha256"] = hex;
    log["complete"] = complete;
    std::string key;
    // If the form repeats "key", the last one counts.
    for (const auto& f : fields)
        if (f[0].asString() == "key")
            key = f[1].asString();
    // The key only names the kept file: its last word, cleaned.
    std::string keep = key.substr(key.rfind('/') + 1);
    // "tav/2026/a b.mp4" is first cut to "a b.mp4" and becomes "a_b.mp4" here. A key without a
    // slash is taken whole.
    for (char& c : keep)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            c = '_';
    // The file gets its name only once the whole form has arrived; a missing key or a name with a
    // leading dot drops it. Both names are in the same folder, so the move is a plain rename, and
    // it replaces an earlier file of that name.
    if (complete && !keep.empty() && keep[0] != '.')
        std::rename(tmp.c_str(), (gOpt.data + "/store/" + keep).c_str());
    else
        std::remove(tmp.c_str());
    // The cleaned name is logged even when the file was dropped.
    log["stored"] = keep;
    Log(log);
    if (!complete)
        return;
    Json::Value d;
    // The key decides the kind of answer: a video gets a file id and thumbnails, anything else its
    // key back with a signature. ".mp4" alone has only 4 characters and is not a video.
    const bool video = key.size() > 4 && key.substr(key.size() - 4) == ".mp4";
    const std::string base = HasFault("store", "http-host") ? "http://127.0.0.1:" + std::to_string(gPort) : Base();
    if (video) {
        d["fileid"] = "F-" + keep;
        d["thumb_big"] = base + "/picture/thumb-big.jpg";
        d["thumb_small"] = base + "/picture/thumb-small.jpg";
    } else {
        d["filename"] = key;
        d["signature"] = "sig-" + keep;
    }
    res.set_content(Write(Reply(1, "ok", d)), "application/json");
}

// The update server: DATA/update/NAME as it stands; fault "update=cut"
// announces more bytes than it sends.
void Update(const httplib::Request& req, httplib::Response& res)
{
    if (Fault("update", req, res))
        return;
    const std::string name = req.path.substr(std::string("/update/").size());
    std::ifstream in(gOpt.data + "/update/" + name, std::ios::binary);
    // Only a single plain name is served; an empty one, one with a slash or a leading dot, or a
    // file that does not open gives 404.
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.' || !in) {
        res.status = 404;
        return;
    }
    auto body = std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!HasFault("update", "cut")) {
        res.set_content(*body, "text/plain");
        return;
    }
    // A file of 500 bytes is announced as 600. Once 500 are sent, the provider returns false and
    // httplib gives up the transfer, so the client sees it break off. The provider runs after
    // Update has returned, which is why the lambda shares ownership of the body.
    res.set_content_provider(body->size() + 100, "text/plain", [body](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset >= body->size())
            return false;
        return sink.write(body->data() + offset, body->size() - offset);
    });
}

void Dispatch(const httplib::Request& req, httplib::Response& res)
{
    static const std::regex hop(R"(^/hop/(\d+)(/.*)$)");
    std::smatch m;
    Json::Value log = RequestEntry(req);
    // "/hop/3/update/a" leads to "/hop/2/update/a", then "/hop/1/update/a", then "/update/a": the
    // number is the count of redirects. Status 307 makes the client repeat the method and body, so
    // a POST stays a POST.
    if (std::regex_match(req.path, m, hop)) {
        const int n = std::stoi(m[1]);
        res.set_redirect(n > 1 ? "/hop/" + std::to_string(n - 1) + m[2].str() : m[2].str(), 307);
    } else if (req.path.rfind("/service/", 0) == 0) {
        Service(req, res, log);
    } else if (req.path.rfind("/update/", 0) == 0) {
        Update(req, res);
    } else if (req.path.rfind("/picture/", 0) == 0) {
        Picture(req, res);
    } else if (req.path == "/system/login/tavredirect" || req.path.rfind("/share/", 0) == 0) {
        log["query_code"] = req.get_param_value("code");
        res.set_content("<html><body>ok</body></html>", "text/html");
    } else {
        res.status = 404;
    }
    // Service has stored the body already; the other branches get it here.
    if (!log.isMember("body"))
        log["body"] = req.body;
    // httplib sends the response after the handler returns, so a client that has its answer can
    // count on the entry being in the log.
    Log(log);
}

bool ParseArgs(int argc, char** argv)
{
    // Arguments are read in pairs of name and value; an unknown name fails the whole line.
    // "--fault savevideo=http-host" is split at the first '=', so a kind may contain further ones.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--cert")
            gOpt.cert = v;
        else if (a == "--key")
            gOpt.key = v;
        else if (a == "--data")
            gOpt.data = v;
        else if (a == "--port")
            gOpt.port = std::stoi(v);
        else if (a == "--user")
            gOpt.user = v;
        else if (a == "--password")
            gOpt.password = v;
        else if (a == "--schid")
            gOpt.schid = v;
        else if (a == "--fault" && v.find('=') != std::string::npos)
            gOpt.faults[v.substr(0, v.find('='))] = v.substr(v.find('=') + 1);
        else
            return false;
    }
    return !gOpt.cert.empty() && !gOpt.key.empty() && !gOpt.data.empty();
}

} // namespace

int main(int argc, char** argv)
{
    if (!ParseArgs(argc, argv)) {
        std::cerr << "usage: tavweb-testsvc --cert PEM --key PEM --data DIR [--port N] [--user U] "
                     "[--password P] [--schid S] [--fault CALL=KIND]...\n";
        return 2;
    }
    // Must precede the application object, which chooses its platform when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Creates the data folder too if it is absent; the log and the uploads both need it.
    std::filesystem::create_directories(gOpt.data + "/store");
    for (const auto& fault : gOpt.faults)
        if (fault.second == "gzipbomb")
            GzipBomb();
    httplib::SSLServer server(gOpt.cert.c_str(), gOpt.key.c_str());
    if (!server.is_valid()) {
        std::cerr << "tavweb-testsvc: certificate or key not usable\n";
        return 1;
    }
    // Lifts httplib's limit on the body so that large uploads get through.
    server.set_payload_max_length(std::numeric_limits<size_t>::max());
    server.set_read_timeout(120, 0);
    server.set_write_timeout(120, 0);
    // The reader form passes the body on in pieces. For the handlers below, httplib has read it
    // completely into req.body before Dispatch runs.
    server.Post("/store", [](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) { Store(req, res, reader); });
    server.Get(".*", Dispatch);
    server.Post(".*", Dispatch);
    // Binding is separate from listening because the replies contain the port, so gPort must be
    // known before the first request. A failure gives -1.
    gPort = gOpt.port ? (server.bind_to_port("127.0.0.1", gOpt.port) ? gOpt.port : -1)
                      : server.bind_to_any_port("127.0.0.1");
    if (gPort <= 0) {
        std::cerr << "tavweb-testsvc: cannot listen\n";
        return 1;
    }
    // The parent process waits for this line to learn the port; endl flushes it, as output to a
    // pipe would otherwise stay in the buffer.
    std::cout << "port: " << gPort << std::endl;
    server.listen_after_bind();
    return 0;
}
