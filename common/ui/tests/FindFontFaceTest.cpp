/*
 * Checks how a font description is completed from the installed families. Each test fills in a
 * face name and height, calls FindFontFace and looks at which fields changed. Substitutions belong
 * to the whole process, so the test that adds one also removes it.
 */
#include <QFont>
#include <QFontDatabase>
#include <gtest/gtest.h>

#include "FindFontFace.h"
#include "tests/support/QtApp.h"

namespace {

LOGFONTW Face(const QString& name, int height)
{
    LOGFONTW f;
    f.lfHeight = height;
    f.lfWeight = 700;
    // Stops at 31 units, which leaves the last of the 32 for the terminator.
    for (int i = 0; i < name.size() && i < 31; ++i)
        f.lfFaceName[i] = name[i].unicode();
    return f;
}

TEST(FindFontFace, InstalledFamilyIsCompleted)
{
    test_support::App<QApplication>();
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // Prefers one well-known family so that runs agree, and takes the first installed one
    // elsewhere.
    const QString family = families.contains("DejaVu Sans") ? QString("DejaVu Sans") : families.first();
    LOGFONTW small = Face(family, 20), big = Face(family, 80);
    ASSERT_TRUE(FindFontFace(&small));
    ASSERT_TRUE(FindFontFace(&big));
    EXPECT_GT(small.lfWidth, 0);
    // Widths are whole numbers, so the rounding of the small one counts four times here.
    EXPECT_NEAR(big.lfWidth, small.lfWidth * 4, 4) << "the width follows the height";
    EXPECT_EQ(big.lfHeight, 80);
    EXPECT_EQ(big.lfWeight, 700);
    EXPECT_EQ(QString::fromUtf16(big.lfFaceName), family);
}

TEST(FindFontFace, UnknownFaceAnswersFalseAtOnceAndChangesNothing)
{
    test_support::App<QApplication>();
    // The lower-case name shows that the face must match in case as well.
    for (const char* name : {"No Such Font Family", "dejavu sans", ""}) {
        LOGFONTW f = Face(QString::fromLatin1(name), 40);
        // An arbitrary width that shows whether a failed search wrote to the description.
        f.lfWidth = 13;
        EXPECT_FALSE(FindFontFace(&f)) << name;
        EXPECT_EQ(f.lfWidth, 13);
    }
    EXPECT_FALSE(FindFontFace(nullptr));
}

TEST(FindFontFace, SubstituteNamesFindTheirFamily)
{
    test_support::App<QApplication>();
    const QString family = QFontDatabase::families().first();
    // Maps the name to a family that is certainly installed, so the result doesn't depend on the
    // machine's Chinese fonts.
    QFont::insertSubstitution(QString::fromUtf8("宋体"), family);
    LOGFONTW f = Face(QString::fromUtf8("宋体"), 40);
    EXPECT_TRUE(FindFontFace(&f)) << family.toStdString() << " subs "
                                  << QFont::substitutes(QString::fromUtf8("宋体")).join(",").toStdString();
    QFont::removeSubstitutions(QString::fromUtf8("宋体"));
    // Built afresh, because the successful search may have changed the description.
    f = Face(QString::fromUtf8("宋体"), 40);
    EXPECT_FALSE(FindFontFace(&f)) << "an unmapped Windows name";
}

TEST(FindFontFace, ChineseAndEnglishNamesOfOneFamilyGiveTheSameFont)
{
    test_support::App<QApplication>();
    LOGFONTW en = Face(QStringLiteral("WenQuanYi Micro Hei"), 70), zh = Face(QString::fromUtf8("文泉驿微米黑"), 70);
    ASSERT_TRUE(FindFontFace(&en));
    ASSERT_TRUE(FindFontFace(&zh));
    // Equal widths at the same height serve as the sign that both names led to one font.
    EXPECT_EQ(zh.lfWidth, en.lfWidth);
    EXPECT_EQ(zh.lfCharSet, 134);
    EXPECT_EQ(QString::fromUtf16(zh.lfFaceName), QString::fromUtf8("文泉驿微米黑")) << "the face name stays";
}

} // namespace
