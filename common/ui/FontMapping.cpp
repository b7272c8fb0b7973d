/*
 * Registers font substitutions with QFont, so that Windows face names and the Chinese names of
 * installed fonts lead to families Qt can find. Families() reads the names from fontconfig and
 * puts a family's Chinese name first. Both the mapping and LocalFontNames build on that order.
 */
#include "FontMapping.h"

#include <fontconfig/fontconfig.h>

#include <QFont>

#include <utility>
#include <vector>

namespace {
// Each installed family: its first name and its other names.
std::vector<std::pair<QString, QStringList>> Families()
{
    std::vector<std::pair<QString, QStringList>> out;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        QStringList names;
        QString chinese;
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n) {
            const QString s = QString::fromUtf8(reinterpret_cast<const char*>(name));
            FcChar8* lang = nullptr;
            // Names and languages are parallel lists in fontconfig, so index n serves both. The
            // first name tagged zh-cn is kept.
            if (chinese.isEmpty() && FcPatternGetString(set->fonts[i], FC_FAMILYLANG, n, &lang) == FcResultMatch &&
                QByteArray(reinterpret_cast<const char*>(lang)).startsWith("zh-cn"))
                chinese = s;
            names << s;
        }
        // takeFirst below needs at least one name.
        if (names.isEmpty())
            continue;
        if (!chinese.isEmpty()) {
            // Moves the Chinese name to the front: A, B, C with B as the Chinese one become B, A,
            // C.
            names.removeAll(chinese);
            names.prepend(chinese);
        }
        const QString primary = names.takeFirst();
        // Several fonts, such as regular and bold, can share a family; the first entry stands and
        // the other names of later ones are dropped.
        bool known = false;
        for (auto& f : out)
            known = known || f.first == primary;
        if (!known)
            out.emplace_back(primary, names);
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return out;
}

bool NonAscii(const QString& s)
{
    // Only the first character decides: "文泉驿 Sans" counts, "Noto 黑体" does not, nor does an empty
    // text.
    return !s.isEmpty() && s.at(0).unicode() > 0x7F;
}
} // namespace

// Of a family's names, each that begins beyond ASCII is mapped to each that does not. A family
// with names of one kind only therefore adds nothing.
void MapWindowsFonts()
{
    const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
    for (const char* name : {"宋体", "SimSun", "新宋体", "仿宋", "FangSong", "微软雅黑", "Microsoft YaHei", "黑体",
                             "SimHei", "楷体", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Arial"})
        QFont::insertSubstitutions(QString::fromUtf8(name), cjk);
    // A family's Chinese name stands for the family.
    for (const auto& [first, others] : Families())
        for (const QString& name : QStringList(first) + others)
            for (const QString& latin : QStringList(first) + others)
                if (NonAscii(name) && !NonAscii(latin))
                    QFont::insertSubstitution(name, latin);
}

QStringList LocalFontNames()
{
    QStringList names;
    // Testing the first name is enough for a family with a zh-cn name, since Families() put it
    // there.
    for (const auto& [first, others] : Families())
        if (NonAscii(first))
            names << first;
    return names;
}
