/*
 * Parses replies and reads values from them without trusting their shape. Parse fills code, msg,
 * data and root, and the getters then look members up through JsonMember and convert them with
 * JsonText. A missing member or an unexpected type turns into null and then into an empty text, so
 * callers need no type checks.
 */
#include "ApiResult.h"

#include <json/reader.h>

#include <limits>
#include <memory>

namespace {
// JsonMember returns a reference to this for absent members, so it has to outlive every caller's
// use.
const Json::Value kNull;
}

const Json::Value& JsonMember(const Json::Value& value, const char* key)
{
    if (!value.isObject())
        return kNull;
    // JsonCpp raises an error when find is used on a value such as an array or a string, hence the
    // object test first.
    const Json::Value* found = value.find(key, key + std::strlen(key));
    return found ? *found : kNull;
}

QString JsonText(const Json::Value& v)
{
    switch (v.type()) {
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        v.getString(&begin, &end);
        return QString::fromUtf8(begin, end - begin);
    }
    case Json::intValue:
        return QString::number(v.asLargestInt());
    case Json::uintValue:
        return QString::number(v.asLargestUInt());
    case Json::realValue:
        // Seventeen significant digits are enough to restore the same double; 0.1 becomes
        // 0.10000000000000001.
        return QString::number(v.asDouble(), 'g', 17);
    case Json::booleanValue:
        return v.asBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

QString JsonString(const Json::Value& value, const char* key)
{
    return JsonText(JsonMember(value, key));
}

QStringList JsonStringList(const Json::Value& value, const char* key)
{
    QStringList list;
    const Json::Value& array = JsonMember(value, key);
    if (array.isArray())
        for (const Json::Value& item : array)
            list.append(JsonText(item));
    return list;
}

std::vector<JsonRecord> JsonRecordList(const Json::Value& array, const QStringList& keys)
{
    std::vector<JsonRecord> records;
    if (!array.isArray())
        return records;
    for (const Json::Value& item : array) {
        JsonRecord r;
        // Every record holds all the requested keys, with an empty text where the item lacks one
        // or is not an object.
        for (const QString& k : keys)
            r[k] = JsonString(item, k.toUtf8().constData());
        records.push_back(std::move(r));
    }
    return records;
}

ApiResult ApiResult::Failure(const QString& text)
{
    ApiResult r;
    r.msg = text;
    return r;
}

ApiResult ApiResult::Parse(const QString& reply)
{
    ApiResult r;
    const QByteArray utf8 = reply.toUtf8();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const bool ok = reader->parse(utf8.constData(), utf8.constData() + utf8.size(), &root, &errors);
    const Json::Value& code = JsonMember(root, "code");
    // An absent or null code is accepted and becomes 0, which is not success. The text "1" is
    // refused, and so is a number beyond int, on which asInt would throw.
    const bool codeOk = code.isNull() || (code.isIntegral() && code.isInt());
    if (!ok || !root.isObject() || !codeOk) {
        // The code keeps its default of 9, and the whole reply becomes the message, so a transport
        // error's text reaches the user.
        r.msg = reply;
        return r;
    }
    r.code = code.isNull() ? 0 : code.asInt();
    r.msg = JsonString(root, "msg");
    r.data = JsonMember(root, "data");
    r.root = root;
    return r;
}

QString ApiResult::GetDataString(const char* key) const
{
    return JsonString(data, key);
}
QString ApiResult::GetRootString(const char* key) const
{
    return JsonString(root, key);
}
