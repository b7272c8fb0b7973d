#include "FontFaces.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QList>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

struct FontNames {
    // Qt's family of each name fontconfig lists (families and full names, every language).
    QHash<QString, QString> familyOf;
    // The Chinese name of a Qt family, where fontconfig has one.
    QHash<QString, QString> chineseName;
};

std::optional<FontNames>& Cache()
{
    static std::optional<FontNames> cache;
    return cache;
}

QString Str(const FcChar8* s)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(s));
}

// Rank of a name's language as a Chinese name: lower is better, -1 none.
int ChineseRank(const QString& lang)
{
    if (lang == QLatin1String("zh-cn") || lang == QLatin1String("zh-sg"))
        return 0;
    if (lang == QLatin1String("zh"))
        return 1;
    if (lang.startsWith(QLatin1String("zh")))
        return 2;
    return -1;
}

FontNames Read()
{
    FontNames names;
    QList<std::pair<QString, QString>> fullNames;
    const QStringList qtFamilies = QFontDatabase::families();
    FcPattern* all = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FULLNAME, nullptr);
    FcFontSet* set = FcFontList(nullptr, all, os);
    FcObjectSetDestroy(os);
    FcPatternDestroy(all);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        QStringList families;
        QStringList langs;
        FcChar8* value = nullptr;
        for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &value) == FcResultMatch; ++k) {
            families << Str(value);
            FcChar8* lang = nullptr;
            langs << (FcPatternGetString(font, FC_FAMILYLANG, k, &lang) == FcResultMatch ? Str(lang) : QString());
        }
        // The family under which Qt lists the font.
        QString qt;
        for (const QString& f : families)
            if (qtFamilies.contains(f)) {
                qt = f;
                break;
            }
        if (qt.isEmpty())
            continue;
        for (const QString& f : families)
            names.familyOf.insert(f, qt);
        for (int k = 0; FcPatternGetString(font, FC_FULLNAME, k, &value) == FcResultMatch; ++k)
            fullNames.append({Str(value), qt});
        int best = -1;
        for (int k = 0; k < families.size(); ++k) {
            const int rank = ChineseRank(langs[k]);
            if (rank >= 0 && (best < 0 || rank < ChineseRank(langs[best])))
                best = k;
        }
        if (best >= 0 && !names.chineseName.contains(qt))
            names.chineseName.insert(qt, families[best]);
    }
    if (set)
        FcFontSetDestroy(set);
    // A full name never hides a family of that name (a face may list its
    // sibling family among its full names).
    for (const auto& [name, qt] : fullNames)
        if (!names.familyOf.contains(name))
            names.familyOf.insert(name, qt);
    return names;
}

const FontNames& Names()
{
    auto& cache = Cache();
    if (!cache)
        cache = Read();
    return *cache;
}

// The family fontconfig picks for Chinese text without a name.
QString DefaultChineseFamily()
{
    QString family;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    if (!pat)
        return family;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
            family = Names().familyOf.value(Str(value));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return family;
}

} // namespace

QString InstalledFamilyOf(const QString& face)
{
    if (face.isEmpty())
        return {};
    const QStringList families = QFontDatabase::families();
    if (families.contains(face))
        return face;
    const QString named = Names().familyOf.value(face);
    if (!named.isEmpty())
        return named;
    // Substitute names are kept in lower case: only an exact mapping counts.
    for (const QString& sub : QFont::substitutes(face))
        for (const QString& f : families)
            if (f.compare(sub, Qt::CaseInsensitive) == 0)
                return f;
    return {};
}

QStringList ChineseFaceNames()
{
    QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    // Qt may list fonts whose names it only shares with a Chinese font.
    families.erase(std::remove_if(families.begin(), families.end(),
                                  [](const QString& f) {
                                      return !QFontDatabase::writingSystems(f).contains(
                                          QFontDatabase::SimplifiedChinese);
                                  }),
                   families.end());
    const QString first = DefaultChineseFamily();
    if (families.removeAll(first) > 0)
        families.prepend(first);
    QStringList out;
    for (const QString& f : families)
        out << Names().chineseName.value(f, f);
    return out;
}

void ResetFontNames()
{
    Cache().reset();
}
