#pragma once
#include <QHash>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// The Flash window's own URL scheme: it serves the page, the SWF player's
// files by their plain names (only files directly in its folder) and each
// movie by an opaque token, and nothing else. The page's
// Content-Security-Policy allows only this scheme.
class FlashScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr const char* kScheme = "tavflash";
    // Before the first web engine object of the process.
    static void Register();

    explicit FlashScheme(QString playerDir, QObject* parent = nullptr);

    // The page's address for a movie file, and the end of its token.
    QString AddMovie(const QString& path);
    void RemoveMovie(const QString& pageUrl);
    static QString PageHtml();
    static QString PageScript();

    // What a request gets: the page, its script, a file (a movie or a file
    // of the player's folder, with its content type), or a refusal.
    struct Answer {
        enum Kind { Refused, Page, Script, File } kind = Refused;
        QString path;
        QByteArray type;
    };
    Answer Resolve(const QUrl& url, const QByteArray& method) const;

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QString dir_;
    QHash<QString, QString> movies_; // token -> path
};
