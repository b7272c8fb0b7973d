#pragma once
#include <QString>
#include <QStringList>

#include <string>

// A JSON object written in the order its members are added (the JSON
// library sorts keys). Every text is quoted by the library's string quoting,
// so user text with quotes, backslashes or line breaks stays one value.
class JsonBody {
public:
    JsonBody& Add(const char* key, const QString& text);
    // A value that is already JSON (an object or array made by this writer).
    JsonBody& AddRaw(const char* key, const std::string& json);
    std::string Text() const { return text_ + "}"; }
    QString QText() const { return QString::fromStdString(Text()); }

    static std::string Quote(const QString& text);
    // Decimal integers as numbers, anything else as strings.
    static std::string IdArray(const QStringList& ids);

private:
    std::string text_ = "{";
};
