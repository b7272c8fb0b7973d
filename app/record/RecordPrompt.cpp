#include "RecordPrompt.h"

#include <QDialog>

namespace record_prompt {
namespace {
BoxHook& boxHook()
{
    static BoxHook h;
    return h;
}
DialogHook& dialogHook()
{
    static DialogHook h;
    return h;
}
} // namespace

void SetBoxHook(BoxHook hook)
{
    boxHook() = std::move(hook);
}
void SetDialogHook(DialogHook hook)
{
    dialogHook() = std::move(hook);
}

QMessageBox::StandardButton Box(QWidget* owner, const QString& text, const QString& caption,
                                QMessageBox::StandardButtons buttons)
{
    if (boxHook())
        return boxHook()(text);
    QMessageBox box(QMessageBox::Information, caption, text, buttons, owner);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int Run(QDialog* dialog)
{
    if (dialogHook())
        dialogHook()(dialog);
    return dialog->exec();
}
} // namespace record_prompt
