/*
 * Looks up the face name of a font description among the installed families and fills in what
 * follows from the family found. Without a match the description is left untouched. The search
 * flag is held for the whole lookup, so a nested call returns false at once.
 */
#include "FindFontFace.h"

#include "FontFaces.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace {
bool gSearching = false;

// Character set, precision and pitch numbers of the font description.
constexpr std::uint8_t kDefaultCharset = 1;
constexpr std::uint8_t kGb2312Charset = 134;
constexpr std::uint8_t kOutStrokePrecis = 3;
constexpr std::uint8_t kClipStrokePrecis = 2;
constexpr std::uint8_t kDraftQuality = 1;
constexpr std::uint8_t kFixedPitch = 1;
constexpr std::uint8_t kVariablePitch = 2;

} // namespace

bool FindFontFace(LOGFONTW* font)
{
    if (!font || gSearching)
        return false;
    gSearching = true;
    int len = 0;
    // A name that fills all 32 units has no terminator, so the scan is bounded.
    while (len < 32 && font->lfFaceName[len])
        ++len;
    const QString family = InstalledFamilyOf(QString::fromUtf16(font->lfFaceName, len));
    if (!family.isEmpty()) {
        // Width of the family at a reference height, scaled to the one asked.
        constexpr int kRef = 100;
        QFont f(family);
        f.setPixelSize(kRef);
        const QFontMetrics fm(f);
        // The sign of the height is dropped and the result truncated: an average width of 50 at
        // 100 pixels and a height of -25 give 50 * 25 / 100 = 12.5, stored as 12.
        font->lfWidth =
            static_cast<std::int32_t>(static_cast<double>(fm.averageCharWidth()) * std::abs(font->lfHeight) / kRef);
        font->lfEscapement = 0;
        font->lfOrientation = 0;
        const bool chinese = QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
        font->lfCharSet = chinese ? kGb2312Charset : kDefaultCharset;
        font->lfOutPrecision = kOutStrokePrecis;
        font->lfClipPrecision = kClipStrokePrecis;
        font->lfQuality = kDraftQuality;
        font->lfPitchAndFamily = QFontDatabase::isFixedPitch(family) ? kFixedPitch : kVariablePitch;
    }
    // Reached without a match too; a flag left set would make every later call fail.
    gSearching = false;
    return !family.isEmpty();
}
