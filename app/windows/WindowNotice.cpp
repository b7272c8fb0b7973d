/*
 * Shows a message in a modal box that blocks until it is closed, or passes the text to the hook if
 * one is set; setting an empty hook brings the box back.
 */
#include "WindowNotice.h"

#include <QMessageBox>

namespace {
window_notice::Hook& hook()
{
    static window_notice::Hook h;
    return h;
}
} // namespace

void window_notice::SetHook(Hook h)
{
    hook() = std::move(h);
}

void window_notice::Show(QWidget* owner, const QString& text)
{
    if (hook()) {
        hook()(text);
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}
