/*
 * Reads the update description as INI text and judges what it holds: whether its version is later
 * and whether its address may be opened. Parsing never fails; absent entries get fallbacks, and an
 * empty version is later rejected by the comparison. The functions share no state, so they can run
 * on a worker thread.
 */
#include "UpdateInfo.h"

#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
constexpr int kVersionChars = 259;
constexpr int kTextChars = 1023;

// The first value of the key in the section (names without letter case),
// or a null QString when there is none.
QString Lookup(const QStringList& lines, const QString& section, const QString& key)
{
    bool inSection = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            inSection = end > 0 && line.mid(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"'))
            value = value.mid(1, value.size() - 2);
        // An entry that is present but empty must not come back null, since Read would then
        // replace it with the fallback.
        return value.isNull() ? QStringLiteral("") : value;
    }
    return QString();
}

QString Read(const QStringList& lines, const QString& name, const QString& fallback, int limit)
{
    // Section and key have the same name here: the version is the entry Version under [Version].
    const QString v = Lookup(lines, name, name);
    return (v.isNull() ? fallback : v).left(limit);
}

std::vector<std::uint64_t> Parts(const QString& version)
{
    std::vector<std::uint64_t> out;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        std::uint64_t n = 0;
        for (QChar c : part.trimmed()) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                break;
            // Capping at each digit keeps n * 10 within 64 bits however long the number is;
            // 4294967296 becomes 4294967295. Parsing stops at the first non-digit, so "10b" counts
            // as 10.
            n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(c.unicode() - '0'), UINT32_MAX);
        }
        out.push_back(n);
    }
    return out;
}
} // namespace

UpdateInfo ParseUpdateDescription(const QByteArray& body)
{
    QString text = QString::fromUtf8(body);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // A CRLF ending becomes two line breaks; the blank line between them is skipped by Lookup.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    UpdateInfo info;
    info.version = Read(lines, QStringLiteral("Version"), QString(), kVersionChars);
    info.descLines = SplitDescription(Read(lines, QStringLiteral("VerDesc"), QStringLiteral(" "), kTextChars));
    info.url = Read(lines, QStringLiteral("URL"), QStringLiteral(" "), kTextChars);
    return info;
}

QStringList SplitDescription(QString text)
{
    QStringList lines;
    // A "#" at the front of the remaining text ends the cutting: "a#b#" gives "a", "b" and "", but
    // "a##b" gives "a" and "#b".
    for (qsizetype at = text.indexOf(QLatin1Char('#')); at > 0; at = text.indexOf(QLatin1Char('#'))) {
        lines << text.left(at);
        text = text.mid(at + 1);
    }
    lines << text;
    return lines;
}

bool IsNewerVersion(const QString& local, const QString& remote)
{
    if (remote.trimmed().isEmpty())
        return false;
    const std::vector<std::uint64_t> a = Parts(local), b = Parts(remote);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // Parts compare as numbers, so 1.10 is later than 1.9, and padding with 0 makes 1.2 equal
        // to 1.2.0.
        const std::uint64_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y)
            return y > x;
    }
    return false;
}

bool IsOpenableUpdateUrl(const QString& url)
{
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    return u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty();
}
