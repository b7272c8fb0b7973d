/*
 * Converts subtitles to and from a text file with one "start-end:text" line each, times in
 * milliseconds. Write formats the whole list and puts it in place through a temporary file. Read
 * decodes the file, parses each line, sorts by time and checks how many subtitles overlap; it
 * changes the caller's list only after all of that has passed. Both return an empty string on
 * success and otherwise a message to show.
 */
#include "SubtitleFile.h"

#include <iconv.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <queue>
#include <system_error>

#include "PathUtil.h"
#include "SubtitleText.h"

namespace subtitle_file {
namespace {
constexpr qint64 kMaxBytes = 1024 * 1024;

// Strict UTF-8, or nothing.
bool DecodeUtf8(const QByteArray& bytes, QString* out)
{
    // Stateless makes a sequence cut off at the end of the bytes an error, where a stateful
    // decoder would wait for the rest.
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *out = d.decode(bytes);
    return !d.hasError();
}

bool DecodeGbk(const QByteArray& bytes, QString* out)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // No GBK input byte needs more than three bytes of UTF-8, so one iconv call has room for
    // everything; 10 bytes get a buffer of 34. The extra four keep the buffer non-empty for an
    // empty file.
    std::string result(static_cast<size_t>(bytes.size()) * 3 + 4, '\0');
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* o = result.data();
    size_t outLeft = result.size();
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // A character cut off at the end or an invalid one fails the whole text; no partial result is
    // returned.
    if (r == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    result.resize(result.size() - outLeft);
    *out = QString::fromStdString(result);
    return true;
}

bool AllDigits(const QString& s)
{
    // Nine digits give at most 999999999, which fits an int, so toInt in ParseLine cannot
    // overflow.
    if (s.isEmpty() || s.size() > 9)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

QString ExportName(const QString& source)
{
    const int dot = source.lastIndexOf(QLatin1Char('.'));
    const int slash = source.lastIndexOf(QLatin1Char('/'));
    // A dot counts only after the last slash: "/v/clip.mp4" loses its extension, while "/v.1/clip"
    // stays whole.
    const QString stem = dot > slash ? source.left(dot) : source;
    return stem + QStringLiteral("_字幕.txt");
}

std::string Format(const std::vector<SubtitleItem>& items)
{
    std::string out;
    // An item from 1000 to 2500 with text hello becomes "1000-2500:hello" and a CR LF.
    for (const SubtitleItem& s : items)
        out += std::to_string(s.startMs) + "-" + std::to_string(s.endMs) + ":" + s.text + "\r\n";
    return out;
}

QString Write(const QString& path, const std::vector<SubtitleItem>& items)
{
    namespace fs = std::filesystem;
    const fs::path target(path.toStdString());
    // The temporary file is in the target's own folder, so the rename stays within one file
    // system. Until then an existing target is untouched, and a failed write cannot damage it.
    const fs::path temp = target.parent_path() / (".tav-" + NewGuidStringA() + ".txt");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = Format(items);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test, because buffered bytes may fail to reach the disk only at this
        // point.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            return QStringLiteral("无法写入 %1").arg(QString::fromStdString(target.parent_path().string()));
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return QString::fromLocal8Bit(ec.message().c_str());
    }
    return {};
}

bool ParseLine(const QString& line, int* start, int* end, QString* text)
{
    // The first hyphen and the first colon after it are the separators, so the text may contain
    // both: "1000-2000:a-b:c" gives "a-b:c". A line starting with a hyphen fails, its start being
    // empty.
    const int h = line.indexOf(QLatin1Char('-'));
    if (h < 0)
        return false;
    const int c = line.indexOf(QLatin1Char(':'), h + 1);
    if (c < 0)
        return false;
    const QString a = line.left(h).trimmed();
    const QString b = line.mid(h + 1, c - h - 1).trimmed();
    if (!AllDigits(a) || !AllDigits(b))
        return false;
    *start = a.toInt();
    *end = b.toInt();
    // An empty or reversed span is refused. By now start and end have been written, so callers
    // must not use them after false.
    if (*start >= *end)
        return false;
    *text = line.mid(c + 1);
    return true;
}

QString Read(const QString& path, const SubtitleItem& model, std::vector<SubtitleItem>* items)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取字幕文件：%1").arg(f.errorString());
    if (f.size() > kMaxBytes)
        return QStringLiteral("字幕文件超过1MB，未导入");
    QByteArray bytes = f.readAll();
    // Removed before parsing, or the mark could stand in front of the first number and fail the
    // digit check.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text;
    // The order matters: many UTF-8 byte sequences also decode as GBK, into wrong characters,
    // whereas GBK text seldom passes as strict UTF-8.
    if (!DecodeUtf8(bytes, &text) && !DecodeGbk(bytes, &text))
        return QStringLiteral("字幕文件的编码无法识别（应为UTF-8或GBK），未导入");
    struct Line {
        SubtitleItem item;
        int number = 0;
    };
    std::vector<Line> read;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = subtitle_text::Clean(lines[i]);
        if (line.trimmed().isEmpty())
            continue;
        // The model supplies every field that the file does not hold.
        SubtitleItem s = model;
        QString t;
        if (!ParseLine(line, &s.startMs, &s.endMs, &t))
            return QStringLiteral("字幕文件第%1行格式错误，未导入\n%2").arg(i + 1).arg(subtitle_text::Quote(line));
        // The size counts UTF-16 units, so a character outside the basic plane counts as two.
        if (t.size() > subtitle_text::kMaxChars)
            return QStringLiteral("字幕文件第%1行的字幕超过%2个字，未导入\n%3")
                .arg(i + 1)
                .arg(subtitle_text::kMaxChars)
                .arg(subtitle_text::Quote(t));
        s.text = t.toStdString();
        // i + 1 counts blank lines too and is kept through the sort, so later messages name the
        // line as it stands in the file.
        read.push_back({std::move(s), i + 1});
    }
    // Subtitles with equal times keep their file order. The overlap count below needs ascending
    // starts.
    std::stable_sort(read.begin(), read.end(), [](const Line& a, const Line& b) {
        return a.item.startMs != b.item.startMs ? a.item.startMs < b.item.startMs : a.item.endMs < b.item.endMs;
    });
    // Ends of the subtitles shown at the start of the next one.
    std::priority_queue<int, std::vector<int>, std::greater<>> shown;
    for (const Line& l : read) {
        // The smallest end is on top, so popping stops at the first one still shown. An end equal
        // to the new start still counts: 1000-2000 and 2000-3000 overlap at 2000.
        while (!shown.empty() && shown.top() < l.item.startMs)
            shown.pop();
        // Tested before the push, so exactly kMaxShownTogether subtitles may be shown at once and
        // one more is refused.
        if (static_cast<int>(shown.size()) >= subtitle_text::kMaxShownTogether)
            return QStringLiteral("字幕文件第%1行：同一时刻显示的字幕超过%2条，未导入")
                .arg(l.number)
                .arg(subtitle_text::kMaxShownTogether);
        shown.push(l.item.endMs);
    }
    // The first change to the caller's list; each earlier return leaves it as it was. A file of
    // blank lines empties it.
    items->clear();
    for (Line& l : read)
        items->push_back(std::move(l.item));
    return {};
}

} // namespace subtitle_file
