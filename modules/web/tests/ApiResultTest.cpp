/*
 * Tests how service replies become ApiResult values and how JsonBody writes request bodies. The
 * first test fixes the result code and message for good and malformed replies. The second reads
 * one large reply through the text helpers, and the third parses written bodies back to show that
 * nothing was lost. No service is needed, as the inputs are literals.
 */
#include <gtest/gtest.h>

#include <json/reader.h>

#include "ApiResult.h"
#include "JsonBody.h"

// A missing or null code gives 0, while a code that is not a whole number in int range gives 9. So
// does a reply that is no JSON object, and the message is then the raw reply. For example,
// 4294967296 is 2^32 and does not fit an int, so its row expects 9.
TEST(ApiResult, ParseTable)
{
    struct Case {
        const char* reply;
        int code;
        const char* msg;
    } cases[] = {
        {R"({"code":1})", 1, ""},
        {R"({"code":1,"msg":"好","data":{"a":"b"}})", 1, "好"},
        {R"({"msg":"no code"})", 0, "no code"},
        {R"({"code":101,"msg":"expired"})", 101, "expired"},
        {R"([1,2])", 9, "[1,2]"},
        {R"({"code":"1"})", 9, R"({"code":"1"})"},
        {R"({"code":1.5})", 9, R"({"code":1.5})"},
        {R"({"code":4294967296})", 9, R"({"code":4294967296})"},
        {R"({"code":null,"msg":"x"})", 0, "x"},
        {"网络错误，错误代码: 404", 9, "网络错误，错误代码: 404"},
        {"", 9, ""},
        {"42", 9, "42"},
    };
    for (const Case& c : cases) {
        const ApiResult r = ApiResult::Parse(QString::fromUtf8(c.reply));
        EXPECT_EQ(r.code, c.code) << c.reply;
        EXPECT_EQ(r.msg, QString::fromUtf8(c.msg)) << c.reply;
        // With code 9 nothing parsed may remain, so callers cannot read data from a refused reply.
        if (c.code == 9) {
            EXPECT_TRUE(r.data.isNull() && r.root.isNull());
        }
    }
    EXPECT_EQ(ApiResult().msg, "未知错误");
}

// Scalars become text, while null, objects, arrays and missing keys become an empty string. The
// value of "u" is 2^64 - 1, which a signed 64-bit or double conversion would not reproduce.
TEST(ApiResult, TextOfEveryKindOfValue)
{
    const ApiResult r = ApiResult::Parse(QString::fromUtf8(
        R"({"code":1,"redirectCode":7,"data":{"s":"课","i":-3,"u":18446744073709551615,"d":2.5,"t":true,"f":false,
            "n":null,"o":{"x":1},"a":[1,"二",null,{"y":2}],"recs":[{"clsid":12,"name":"一班"},7]}})"));
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {{"s", "课"},    {"i", "-3"},   {"u", "18446744073709551615"},
                 {"d", "2.5"},   {"t", "true"}, {"f", "false"},
                 {"n", ""},      {"o", ""},     {"a", ""},
                 {"missing", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(r.GetDataString(c.key), QString::fromUtf8(c.text)) << c.key;
    EXPECT_EQ(r.GetRootString("redirectCode"), "7");
    EXPECT_EQ(JsonString(r.data["o"], "x"), "1");
    EXPECT_EQ(JsonString(r.data["a"], "x"), "");
    EXPECT_EQ(JsonString(r.data["s"], "x"), "");
    // Elements without a text form stay as empty strings, so positions in the list still match
    // those in the array.
    EXPECT_EQ(JsonStringList(r.data, "a"), QStringList({"1", "二", "", ""}));
    EXPECT_TRUE(JsonStringList(r.data, "o").isEmpty());
    const auto recs = JsonRecordList(r.data["recs"], {"clsid", "name"});
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].at("clsid"), "12");
    EXPECT_EQ(recs[0].at("name"), "一班");
    // The second element is the number 7 and not an object, yet it still yields a record with its
    // fields empty.
    EXPECT_EQ(recs[1].at("name"), "");
    EXPECT_TRUE(JsonRecordList(r.data["s"], {"a"}).empty());
}

TEST(JsonBody, KeepsOrderAndQuotesEveryText)
{
    const QString texts[] = {QStringLiteral("plain"),       QStringLiteral("a\"b"),
                             QStringLiteral("back\\slash"), QStringLiteral("two\r\nlines\ttab"),
                             QStringLiteral("课堂 \x01"),   QString()};
    for (const QString& t : texts) {
        const std::string body = JsonBody().Add("z", t).Add("a", QStringLiteral("x")).Text();
        Json::Value v;
        ASSERT_TRUE(Json::Reader().parse(body, v)) << body;
        EXPECT_EQ(QString::fromStdString(v["z"].asString()), t);
        // "z" is added first and must come out first; an ordering by key would put "a" ahead.
        EXPECT_LT(body.find("\"z\""), body.find("\"a\""));
    }
    // AddRaw places finished JSON in the body without quoting it, which is how one body nests
    // inside another.
    const std::string nested =
        JsonBody()
            .AddRaw("public", JsonBody().Add("platform", "1").AddRaw("class", JsonBody::IdArray({"12", "15"})).Text())
            .Add("fileid", "F")
            .Text();
    EXPECT_EQ(nested, R"({"public":{"platform":"1","class":[12,15]},"fileid":"F"})");
    // Plain decimal ids are written as numbers and other ids as strings. "012" is no valid JSON
    // number, "1e3" would be read as 1000, and an unquoted "1]" would close the array early.
    struct Case {
        QStringList ids;
        const char* json;
    } cases[] = {{{}, "[]"},
                 {{"12", "15"}, "[12,15]"},
                 {{"c-7", "012", "1e3", "3"}, R"(["c-7","012","1e3",3])"},
                 {{"1]", "x\"y"}, R"(["1]","x\"y"])"}};
    for (const Case& c : cases)
        EXPECT_EQ(JsonBody::IdArray(c.ids), c.json);
}
