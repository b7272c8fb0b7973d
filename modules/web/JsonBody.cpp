/*
 * Builds JSON by appending to a text whose object stays open; Text adds the closing brace to a
 * copy.
 */
#include "JsonBody.h"

#include <QRegularExpression>

#include <json/writer.h>

std::string JsonBody::Quote(const QString& text)
{
    return Json::valueToQuotedString(text.toStdString().c_str());
}

JsonBody& JsonBody::AddRaw(const char* key, const std::string& json)
{
    // A length of 1 means only the opening brace is there, so the first member gets no comma.
    if (text_.size() > 1)
        text_ += ",";
    text_ += Json::valueToQuotedString(key) + ":" + json;
    return *this;
}

JsonBody& JsonBody::Add(const char* key, const QString& text)
{
    return AddRaw(key, Quote(text));
}

std::string JsonBody::IdArray(const QStringList& ids)
{
    // Eighteen digits always fit a signed 64-bit integer. "007" stays a string, since JSON forbids
    // leading zeros.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,17})$"));
    std::string out = "[";
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            out += ",";
        out += number.match(ids[i]).hasMatch() ? ids[i].toStdString() : Quote(ids[i]);
    }
    return out + "]";
}
