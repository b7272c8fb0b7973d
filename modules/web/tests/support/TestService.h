#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <json/value.h>

#include <memory>
#include <vector>

// tavweb-testsvc started for one test: certificates made by openssl once per
// test program, a data folder of its own, and set.ini pointed at it.
class TestService {
public:
    struct Certs {
        QString cert, key;                 // for 127.0.0.1
        QString misnamedCert, misnamedKey; // for another host name
        QString otherCa;                   // a certificate that signed neither
    };
    static const Certs& MakeCerts();

    explicit TestService(const QStringList& extraArgs = {}, bool misnamed = false);
    ~TestService();

    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    QString Base() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }
    QString DataDir() const { return dir_.path(); }
    // [web] ApiBaseUrl and WebBaseUrl to this service, [soft] CaFile to its certificate.
    void WriteSettings() const;
    std::vector<Json::Value> Requests() const;
    // The last logged request for the path, or null.
    Json::Value Last(const QString& path) const;
    // Waits until more than `before` requests for the path are logged; the last one.
    Json::Value WaitNext(const QString& path, size_t before) const;
    size_t Count(const QString& path) const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// Writes one key of the test program's set.ini.
void WriteIni(const char* section, const char* key, const QString& value);
