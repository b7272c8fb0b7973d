/*
 * Runs the service program as a child process for a test and reads back what it logged. The
 * constructor hands over certificate paths and a temporary data folder on the command line, then
 * learns the port from the child's output; Base() and WriteSettings() build on that port. The
 * request readers share nothing with the child but the log file in that folder, which they parse
 * afresh on each call.
 */
#include "TestService.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <json/reader.h>

#include "PathUtil.h"
#include "ini/Profile.h"

namespace {
bool RunOpenssl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

QStringList SelfSigned(const QString& cert, const QString& key, const QString& name, const QString& san)
{
    return {QStringLiteral("req"),
            QStringLiteral("-x509"),
            QStringLiteral("-newkey"),
            QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"),
            QStringLiteral("-keyout"),
            key,
            QStringLiteral("-out"),
            cert,
            QStringLiteral("-days"),
            QStringLiteral("2"),
            QStringLiteral("-subj"),
            QStringLiteral("/CN=") + name,
            QStringLiteral("-addext"),
            QStringLiteral("subjectAltName=") + san};
}
} // namespace

void WriteIni(const char* section, const char* key, const QString& value)
{
    plat::WriteProfileString(GetExeDirA() + "set.ini", section, key, value.toStdString());
}

const TestService::Certs& TestService::MakeCerts()
{
    // Static like the paths below, so that the files last as long as the paths; declared first
    // because the initialiser of certs uses it.
    static QTemporaryDir dir;
    static Certs certs = [] {
        Certs c;
        const QString d = dir.path() + QLatin1Char('/');
        c.cert = d + "cert.pem", c.key = d + "key.pem";
        c.misnamedCert = d + "misnamed.pem", c.misnamedKey = d + "misnamed-key.pem";
        c.otherCa = d + "other.pem";
        RunOpenssl(SelfSigned(c.cert, c.key, "127.0.0.1", "IP:127.0.0.1"));
        RunOpenssl(SelfSigned(c.misnamedCert, c.misnamedKey, "wrong.example", "DNS:wrong.example"));
        RunOpenssl(SelfSigned(c.otherCa, d + "other-key.pem", "127.0.0.1", "IP:127.0.0.1"));
        return c;
    }();
    return certs;
}

TestService::TestService(const QStringList& extraArgs, bool misnamed)
{
    const Certs& c = MakeCerts();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args = {QStringLiteral("--cert"),         misnamed ? c.misnamedCert : c.cert, QStringLiteral("--key"),
                        misnamed ? c.misnamedKey : c.key, QStringLiteral("--data"),           dir_.path()};
    process_->start(QStringLiteral(TAVWEB_TESTSVC), args + extraArgs);
    if (!process_->waitForStarted(10000))
        return;
    QByteArray line;
    // The line may arrive in pieces. The 20 seconds count for each wait, not for the sum; if the
    // child ends or stays silent, port_ keeps its 0 and Started() is false.
    while (!line.contains('\n') && process_->waitForReadyRead(20000))
        line += process_->readAllStandardOutput();
    // "port: 40123\n" gives 40123; text that is no number gives 0.
    if (line.startsWith("port: "))
        port_ = line.mid(6).trimmed().toInt();
}

TestService::~TestService()
{
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        // Waits for the child to be gone before dir_ is destroyed and removes the folder it writes
        // to.
        process_->waitForFinished(5000);
    }
}

void TestService::WriteSettings() const
{
    WriteIni("web", "ApiBaseUrl", Base());
    WriteIni("web", "WebBaseUrl", Base());
    WriteIni("soft", "CaFile", MakeCerts().cert);
}

std::vector<Json::Value> TestService::Requests() const
{
    std::vector<Json::Value> out;
    QFile f(dir_.path() + QStringLiteral("/requests.jsonl"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        Json::Value v;
        // A line that does not parse is skipped, such as one read while it is still being written.
        if (Json::Reader().parse(line.constData(), line.constData() + line.size(), v))
            out.push_back(v);
    }
    return out;
}

Json::Value TestService::Last(const QString& path) const
{
    Json::Value found;
    // No early exit: later entries overwrite earlier ones, so the newest is kept.
    for (const Json::Value& r : Requests())
        if (r["path"].asString() == path.toStdString())
            found = r;
    return found;
}

size_t TestService::Count(const QString& path) const
{
    size_t n = 0;
    for (const Json::Value& r : Requests())
        n += r["path"].asString() == path.toStdString();
    return n;
}

Json::Value TestService::WaitNext(const QString& path, size_t before) const
{
    // The caller takes Count() before it acts and passes it as `before`: with 2, the loop ends
    // once a third request is logged. After 20 seconds the result is an older request, or null if
    // there was none.
    QDeadlineTimer deadline(20000);
    while (Count(path) <= before && !deadline.hasExpired())
        QThread::msleep(20);
    return Last(path);
}
