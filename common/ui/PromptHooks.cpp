/*
 * Sends message boxes and URLs to a hook when one is set and to Qt otherwise.
 */
#include "PromptHooks.h"

#include <QDesktopServices>
#include <QDialog>

QMessageBox::StandardButton PromptHooks::Box(QWidget* owner, const QString& text, const QString& caption,
                                             QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) const
{
    // The hook gets only text and caption; buttons, icon, owner and look_ have no effect on this
    // path.
    if (box)
        return box(text, caption);
    QMessageBox b(icon, caption, text, buttons, owner);
    if (look_.onTop)
        b.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (look_.plainText)
        b.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(b.exec());
}

bool PromptHooks::Open(const QUrl& url) const
{
    if (opener) {
        opener(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

int PromptHooks::Run(QDialog* d) const
{
    // This hook does not replace exec, which blocks until the dialog closes, so it must prepare
    // everything beforehand.
    if (dialog)
        dialog(d);
    return d->exec();
}
