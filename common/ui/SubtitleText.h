#pragma once
#include <QString>

// What one subtitle may hold, the same for the subtitle file, the text typed
// in the subtitle tool and the engine's burn-in: a subtitle is one line of at
// most kMaxChars characters, and at most kMaxShownTogether subtitles show at
// one time. Together they bound the pictures drawn for any time of a video.
namespace subtitle_text {

constexpr int kMaxChars = 200;
constexpr int kMaxShownTogether = 8;
// Boxes quote at most this many characters of a text they refuse.
constexpr int kMaxQuoted = 80;

inline bool IsControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// The text without NUL and the other control characters (line breaks and
// tabs included: the caller turns line breaks into what it wants first).
inline QString Clean(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!IsControl(c))
            out.append(c);
    return out;
}

// The start of a text for a box: at most kMaxQuoted characters, "…" when cut.
inline QString Quote(const QString& text)
{
    if (text.size() <= kMaxQuoted)
        return text;
    int n = kMaxQuoted;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n) + QStringLiteral("…");
}

} // namespace subtitle_text
