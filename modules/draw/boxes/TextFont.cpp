/*
 * Translates between the fixed-size Windows font record and Qt strings and fonts, trying the
 * installed families before the raw face name.
 */
#include "TextFont.h"

#include <algorithm>
#include <cstdlib>

#include "FontFaces.h"

QString FaceName(const LOGFONTW& font)
{
    int len = 0;
    // A name filling all 32 places has no terminator, so the count must stop there.
    while (len < 32 && font.lfFaceName[len])
        ++len;
    return QString::fromUtf16(font.lfFaceName, len);
}

void SetFaceName(LOGFONTW& font, const QString& face)
{
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    const int n = std::min<int>(static_cast<int>(face.size()), 31);
    for (int i = 0; i < n; ++i)
        font.lfFaceName[i] = face[i].unicode();
}

QFont FontFromLogFont(const LOGFONTW& font)
{
    const QString face = FaceName(font);
    const QString family = InstalledFamilyOf(face);
    QFont f(family.isEmpty() ? face : family);
    // The height may be negative and Qt needs a positive size: -24 gives 24 pixels, 0 gives 1.
    f.setPixelSize(std::max(1, std::abs(font.lfHeight)));
    f.setWeight(font.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(font.lfItalic != 0);
    f.setUnderline(font.lfUnderline != 0);
    f.setStrikeOut(font.lfStrikeOut != 0);
    // Characters the face lacks come from another installed font.
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}
