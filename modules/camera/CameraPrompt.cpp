/*
 * Forwards boxes and file choices to one hook set shared by the whole process; without a file
 * hook, SaveFile opens the real dialog.
 */
#include "CameraPrompt.h"

#include "FileDialogs.h"

namespace camera_prompt {
namespace {
PromptHooks& Hooks()
{
    static PromptHooks hooks({.onTop = true, .plainText = true});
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

void Box(QWidget* owner, const QString& text, const QString& caption)
{
    // Only the exact caption "警告" gets the warning icon; other captions get the information one.
    Hooks().Box(owner, text, caption, QMessageBox::Ok,
                caption == QLatin1String("警告") ? QMessageBox::Warning : QMessageBox::Information);
}

QString SaveFile(const QString& description, const QString& pattern)
{
    if (Hooks().file)
        return Hooks().file(true, description, pattern);
    return SaveFileDlg(description, pattern);
}
} // namespace camera_prompt
