/*
 * Checks that prompts appear as real Qt dialogs unless a hook steps in. A real modal box blocks
 * the test inside its own event loop, so a zero timer is set beforehand to inspect and close it.
 * The box hook answers instead of the box, while the dialog hook only gets to see the dialog,
 * which still runs.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include "PromptHooks.h"
#include "tests/support/QtApp.h"

namespace {

// Without a hook the real box runs in the part's look; the hook answers in its place.
TEST(PromptHooksTest, BoxShowsInItsLookUnlessAHookAnswers)
{
    test_support::App<QApplication>();
    // The two looks differ in both fields, so each setting is checked switched on and off.
    const PromptHooks::Look looks[] = {{.onTop = true, .plainText = false}, {.onTop = false, .plainText = true}};
    for (const PromptHooks::Look& look : looks) {
        PromptHooks hooks(look);
        bool shown = false, onTop = false;
        Qt::TextFormat format = Qt::AutoText;
        QString caption;
        // This fires only once Box has entered its event loop. The properties are copied into
        // locals because the box is read here, while it is still open.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = true;
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            format = box->textFormat();
            caption = box->windowTitle();
            box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(hooks.Box(nullptr, QStringLiteral("<b>文</b>"), QStringLiteral("提示"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Question),
                  QMessageBox::No);
        EXPECT_TRUE(shown);
        EXPECT_EQ(onTop, look.onTop);
        EXPECT_EQ(format == Qt::PlainText, look.plainText);
        EXPECT_EQ(caption, QStringLiteral("提示"));

        QString asked;
        hooks.box = [&](const QString& text, const QString& cap) {
            asked = cap + '|' + text;
            // Only Ok is offered below, so a Yes can come from nowhere but the hook. No timer
            // closes a real box this time.
            return QMessageBox::Yes;
        };
        EXPECT_EQ(
            hooks.Box(nullptr, QStringLiteral("文"), QStringLiteral("异常"), QMessageBox::Ok, QMessageBox::Information),
            QMessageBox::Yes);
        EXPECT_EQ(asked, QStringLiteral("异常|文"));
    }
}

TEST(PromptHooksTest, DialogHookSeesTheDialogBeforeItRuns)
{
    test_support::App<QApplication>();
    PromptHooks hooks({});
    QDialog dlg;
    QDialog* seen = nullptr;
    hooks.dialog = [&](QDialog* d) {
        seen = d;
        EXPECT_FALSE(d->isVisible());
        // Queued before the dialog runs and fired inside its loop; the 7 given to done comes back
        // as the result of Run.
        QTimer::singleShot(0, d, [d] { d->done(7); });
    };
    EXPECT_EQ(hooks.Run(&dlg), 7);
    EXPECT_EQ(seen, &dlg);

    QUrl opened;
    hooks.opener = [&](const QUrl& url) { opened = url; };
    EXPECT_TRUE(hooks.Open(QUrl::fromLocalFile(QStringLiteral("/tmp/课"))));
    EXPECT_EQ(opened, QUrl::fromLocalFile(QStringLiteral("/tmp/课")));
}

} // namespace
