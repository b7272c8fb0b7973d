/*
 * Routes the recording windows' boxes and modal dialogs through one shared PromptHooks object,
 * created on first use, so a hook set once applies to later calls.
 */
#include "RecordPrompt.h"

#include "PromptHooks.h"

namespace record_prompt {
namespace {
PromptHooks& Hooks()
{
    static PromptHooks hooks({.onTop = true});
    return hooks;
}
} // namespace

void SetBoxHook(BoxHook hook)
{
    // The wrapper drops the caption, which BoxHook does not take; an empty hook clears the stored
    // one.
    Hooks().box =
        hook ? [h = std::move(hook)](const QString& text, const QString&) { return h(text); } : PromptHooks::BoxHook();
}
void SetDialogHook(DialogHook hook)
{
    Hooks().dialog = std::move(hook);
}

QMessageBox::StandardButton Box(QWidget* owner, const QString& text, const QString& caption,
                                QMessageBox::StandardButtons buttons)
{
    return Hooks().Box(owner, text, caption, buttons, QMessageBox::Information);
}

int Run(QDialog* dialog)
{
    return Hooks().Run(dialog);
}
} // namespace record_prompt
