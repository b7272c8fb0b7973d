// The face list and the lookup in the locale the test is started with.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "FindFontFace.h"
#include "FontFaces.h"
#include "tests/support/QtApp.h"

namespace {

LOGFONTW Face(const QString& name)
{
    LOGFONTW f;
    f.lfHeight = 20;
    for (int i = 0; i < name.size() && i < 31; ++i)
        f.lfFaceName[i] = name[i].unicode();
    return f;
}

TEST(FontFaces, ChineseFacesByTheirChineseNameWhateverTheLocale)
{
    const QStringList faces = ChineseFaceNames();
    ASSERT_FALSE(faces.isEmpty()) << "locale " << std::getenv("LANG");
    // The face list shows names that do not start with an ASCII character.
    EXPECT_GT(faces.first().at(0).unicode(), 127) << faces.first().toStdString();
    EXPECT_TRUE(faces.contains(QString::fromUtf8("文泉驿微米黑")));
    EXPECT_EQ(faces.first(), QString::fromUtf8("文泉驿微米黑")) << "the default Chinese face leads";
    for (const QString& face : faces) {
        LOGFONTW f = Face(face);
        EXPECT_TRUE(FindFontFace(&f)) << face.toStdString();
        EXPECT_EQ(f.lfCharSet, 134) << face.toStdString();
    }
}

TEST(FontFaces, FamilyFoundByEveryNameExactCase)
{
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"WenQuanYi Micro Hei", true},  {"文泉驿微米黑", true},         {"文泉驛微米黑", true},
        {"wenquanyi micro hei", false}, {"WENQUANYI MICRO HEI", false}, {"文泉驿", false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(!InstalledFamilyOf(name).isEmpty(), c.found) << c.name;
        LOGFONTW f = Face(name);
        EXPECT_EQ(FindFontFace(&f), c.found) << c.name;
    }
    // Qt lists the family under one of its names, which depends on the locale.
    const QString family = InstalledFamilyOf(QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(InstalledFamilyOf(QString::fromUtf8("文泉驿微米黑")), family);
    EXPECT_EQ(InstalledFamilyOf(QString::fromUtf8("文泉驛微米黑")), family);
    EXPECT_NE(InstalledFamilyOf(QString::fromUtf8("文泉驿等宽微米黑")), family);
}

} // namespace

int main(int argc, char** argv)
{
    test_support::App<QGuiApplication>();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
