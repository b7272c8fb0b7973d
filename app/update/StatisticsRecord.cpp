/*
 * Builds the usage record in two steps: one function gathers the current settings, login, clock
 * and screen size into a plain struct, and another turns such a struct into JSON text. The second
 * reads nothing but its argument, so equal fields give equal text. Escaping is applied to the
 * values alone; the keys are fixed literals that need none.
 */
#include "StatisticsRecord.h"

#include "ConfigSection.h"
#include "IniUser.h"

namespace {
QString Escaped(const QString& v)
{
    QString out;
    out.reserve(v.size());
    for (QChar c : v) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}
} // namespace

QString StatisticsRecord(const StatisticsFields& f)
{
    const QDateTime& t = f.clientTime;
    // Yields digits without separators: 5 March 2024, 07:08:09 becomes 20240305070809.
    const QString time = QString::number(t.date().year()) + t.toString(QStringLiteral("MMddHHmmss"));
    const QString blank = QStringLiteral(" ");
    const std::pair<const char*, QString> pairs[] = {
        {"PNO", f.version},
        {"CLIENTTIME", time},
        {"SCREEN", QStringLiteral("%1x%2").arg(f.screenWidth).arg(f.screenHeight)},
        {"OS", f.os},
        {"OSVERSION", blank},
        {"TERMINAL", blank},
        {"OFFICENO", blank},
        {"USERID", f.userId},
        {"USERTITLE", f.userTitle},
        {"USERNAME", f.userName},
        {"OPTYPE", QString::number(f.opType)},
        {"MEMO", blank},
    };
    QString out = QStringLiteral("{");
    for (const auto& [key, value] : pairs) {
        // Only the opening brace is present before the first pair, so a size above 1 means a comma
        // is due.
        if (out.size() > 1)
            out += QLatin1Char(',');
        out += QLatin1Char('"') + QLatin1String(key) + QLatin1String("\":\"") + Escaped(value) + QLatin1Char('"');
    }
    return out + QLatin1Char('}');
}

QString GetOsCode()
{
    return QStringLiteral("unknown OperatingSystem");
}

StatisticsFields CurrentStatisticsFields(int opType, const QDateTime& now, int screenWidth, int screenHeight)
{
    StatisticsFields f;
    f.version = SoftSection.GetVersion();
    f.clientTime = now;
    f.screenWidth = screenWidth;
    f.screenHeight = screenHeight;
    f.os = GetOsCode();
    // Each value from its own reading, as stored at this moment.
    f.userId = IniUser().GetUserId();
    // A fresh IniUser per value means a login change between two readings can mix old and new
    // values in one record.
    f.userTitle = IniUser().GetUserTitle();
    f.userName = IniUser().GetUsername();
    f.opType = opType;
    return f;
}
