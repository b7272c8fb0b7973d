/*
 * Stores each watermark setting under its own key in the profile file and rebuilds a font or a
 * colour from those keys when asked. Integers and texts go through the base's read and write
 * operations, and no value is held in a member here. Reader and writer are pairs: a key renamed in
 * a setter has to be renamed in its getter too, odd spellings included, or the value falls back to
 * its default.
 */
#include "IniWaterMark.h"

#include <algorithm>

#include "ini/Profile.h"

void IniWaterMark::Clear()
{
    for (const QString& key : {x1_, y1_, content1_, x2_, y2_, content2_})
        WriteString(key, QString());
}

LOGFONTW IniWaterMark::GetFont()
{
    LOGFONTW f;
    f.lfHeight = GetInt(QStringLiteral("FontHeight"), 0);
    f.lfWidth = GetInt(QStringLiteral("FontWidth"), 0);
    f.lfEscapement = GetInt(QStringLiteral("FontEscapement"), 0);
    f.lfOrientation = GetInt(QStringLiteral("FontOrientation"), 0);
    f.lfWeight = GetInt(QStringLiteral("FontWeight"), 0);
    // The cast keeps the low byte of the stored integer: 257 reads as 1, 256 as 0.
    auto byte = [this](const char* key) { return static_cast<std::uint8_t>(GetInt(QString::fromLatin1(key), 0)); };
    f.lfItalic = byte("FontItalic");
    f.lfUnderline = byte("FontUnderline");
    f.lfStrikeOut = byte("FontStrikeOut");
    f.lfCharSet = byte("FontCharSet");
    f.lfClipPrecision = byte("FontClipPrecision");
    f.lfQuality = byte("FontQuality");
    f.lfPitchAndFamily = byte("FontPitchAndFamily");
    // Read directly, as the fallback must apply to a missing face only; a name that is present but
    // empty stays empty. The section must match GetSection.
    const auto face = plat::ReadProfileString(Path().toStdString(), "WaterMark", "FontFaceNam");
    const std::u16string name = (face ? QString::fromStdString(*face) : QStringLiteral("仿宋")).toStdU16String();
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 31), f.lfFaceName);
    return f;
}

void IniWaterMark::SetFont(LOGFONTW f)
{
    WriteInt(QStringLiteral("FontHeight"), f.lfHeight);
    WriteInt(QStringLiteral("FontWidth"), f.lfWidth);
    WriteInt(QStringLiteral("FontEscapement"), f.lfEscapement);
    WriteInt(QStringLiteral("FontOrientation"), f.lfOrientation);
    WriteInt(QStringLiteral("FontWeight"), f.lfWeight);
    WriteInt(QStringLiteral("FontItalic"), f.lfItalic);
    WriteInt(QStringLiteral("FontUnderline"), f.lfUnderline);
    WriteInt(QStringLiteral("FontStrikeOut"), f.lfStrikeOut);
    WriteInt(QStringLiteral("FontCharSet"), f.lfCharSet);
    WriteInt(QStringLiteral("FontClipPrecision"), f.lfClipPrecision);
    WriteInt(QStringLiteral("FontQuality"), f.lfQuality);
    WriteInt(QStringLiteral("FontPitchAndFamily"), f.lfPitchAndFamily);
    // The bound of 32 stops the count at the end of the array when a name fills it without a
    // terminator.
    int len = 0;
    while (len < 32 && f.lfFaceName[len])
        ++len;
    WriteString(QStringLiteral("FontFaceNam"), QString::fromUtf16(f.lfFaceName, len));
}

COLORREF IniWaterMark::GetColour()
{
    // The mask keeps each part within 0 to 255: a stored 300 becomes 44.
    const int r = GetInt(QStringLiteral("FontnRet"), 0) & 0xFF;
    const int g = GetInt(QStringLiteral("FontnGet"), 0) & 0xFF;
    const int b = GetInt(QStringLiteral("FontnBet"), 0) & 0xFF;
    return RGB(r, g, b);
}

void IniWaterMark::SetColour(COLORREF c)
{
    WriteInt(QStringLiteral("FontnRet"), GetRValue(c));
    WriteInt(QStringLiteral("FontnGet"), GetGValue(c));
    WriteInt(QStringLiteral("FontnBet"), GetBValue(c));
}
