#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The update description ("version_new.ini" on the update server): the
// newest version, its description and the download address, read from the
// downloaded text in memory with the rules of the settings file.
struct UpdateInfo {
    QString version;       // "" when missing
    QStringList descLines; // the description cut at "#"
    QString url;           // " " when missing, as the profile default
};

UpdateInfo ParseUpdateDescription(const QByteArray& body);

// Cuts the description at each "#" after its first character; the rest
// after the last one is the last line (empty after a trailing "#").
QStringList SplitDescription(QString text);

// True when remote is a later version than local, comparing the parts
// between the dots as unsigned numbers (their leading digits; missing parts
// are 0). An empty remote version is never newer.
bool IsNewerVersion(const QString& local, const QString& remote);

// The download address may be opened: https with a host, nothing else.
bool IsOpenableUpdateUrl(const QString& url);
