/*
 * Sends the boxes, file choices and folder openings of the editing dialogs through one shared
 * PromptHooks object, which the Set functions change and the others consult at each call.
 */
#include "EditPrompt.h"

#include "FileDialogs.h"
#include "PromptHooks.h"

namespace edit_prompt {
namespace {
// Built on first use, so it exists however early a hook is set.
PromptHooks& Hooks()
{
    static PromptHooks hooks({.onTop = true});
    return hooks;
}
} // namespace

void SetBoxHook(BoxHook hook)
{
    Hooks().box = std::move(hook);
}
void SetFileHook(FileHook hook)
{
    Hooks().file = std::move(hook);
}
void SetOpenerHook(OpenerHook hook)
{
    Hooks().opener = std::move(hook);
}

QMessageBox::StandardButton Box(QWidget* owner, const QString& text, const QString& caption,
                                QMessageBox::StandardButtons buttons)
{
    // Ok alone shows as information; any other set, such as Yes with No, as a question.
    return Hooks().Box(owner, text, caption, buttons,
                       buttons == QMessageBox::Ok ? QMessageBox::Information : QMessageBox::Question);
}

QString ChooseFile(bool save, const QString& description, const QString& pattern)
{
    if (Hooks().file)
        return Hooks().file(save, description, pattern);
    return save ? SaveFileDlg(description, pattern) : OpenFileDlg(description, pattern);
}

void OpenFolder(const QString& folder)
{
    Hooks().Open(QUrl::fromLocalFile(folder));
}
} // namespace edit_prompt
