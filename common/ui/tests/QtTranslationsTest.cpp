/*
 * Loads Qt's own Chinese texts, checks that two file dialog labels change, and checks that a
 * locale without a translation gives null.
 */
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>
#include <gtest/gtest.h>

#include "QtTranslations.h"
#include "tests/support/QtApp.h"

namespace {

// Qt's file dialog speaks the desktop's language: Chinese in a Chinese locale.
TEST(QtTranslationsTest, FileDialogTextsFollowTheLocale)
{
    test_support::App<QApplication>();
    const char* const texts[] = {"Look in:", "File &name:"};
    // The loaded translator acts on the whole application, so it is removed and deleted below
    // before the source texts are checked again.
    QTranslator* zh = LoadQtTranslations(QLocale(QLocale::Chinese, QLocale::China));
    ASSERT_NE(zh, nullptr) << "qtbase_zh_CN.qm is missing";
    for (const char* text : texts) {
        const QString shown = QCoreApplication::translate("QFileDialog", text);
        EXPECT_NE(shown, QString::fromLatin1(text));
        // One Chinese character is enough, so the test does not depend on Qt's exact wording.
        EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")))) << text;
    }
    QCoreApplication::removeTranslator(zh);
    delete zh;
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_EQ(LoadQtTranslations(QLocale(QLocale::Swahili, QLocale::Kenya)), nullptr);
}

} // namespace
