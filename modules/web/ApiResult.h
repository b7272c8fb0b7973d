#pragma once
#include <QString>
#include <QStringList>

#include <json/value.h>

#include <map>
#include <vector>

// A service reply: code 1 success, 101 token expired, 9 no usable reply (a
// transport text or anything that is not the service's JSON object).
class ApiResult {
public:
    static ApiResult Parse(const QString& reply);
    // A locally made failure (code 9) with its text.
    static ApiResult Failure(const QString& text);

    int code = 9;
    QString msg = QStringLiteral("未知错误");
    Json::Value data;
    Json::Value root;

    QString GetMsg() const { return msg; }
    Json::Value GetData() const { return data; }
    QString GetDataString(const char* key) const;
    QString GetRootString(const char* key) const;
};

// The text of a value: strings, numbers and true/false as text; null,
// objects, arrays and keys of non-objects as an empty text. Never throws.
QString JsonText(const Json::Value& value);
QString JsonString(const Json::Value& value, const char* key);
QStringList JsonStringList(const Json::Value& value, const char* key);
using JsonRecord = std::map<QString, QString>;
std::vector<JsonRecord> JsonRecordList(const Json::Value& array, const QStringList& keys);
// value[key] when value is an object and holds it, else null.
const Json::Value& JsonMember(const Json::Value& value, const char* key);
