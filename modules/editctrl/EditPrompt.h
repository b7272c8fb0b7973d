#pragma once
#include "PromptHooks.h"

// Every message box, file dialog and folder opening of the editing dialogs
// goes through here, so that tests answer them without a person: a hook set
// by a test answers each box (its return is the pressed button), each file
// choice (its return is the chosen path, empty for a cancel) and takes each
// URL that would be opened.
namespace edit_prompt {
using BoxHook = PromptHooks::BoxHook;
// Called with (save, description, pattern).
using FileHook = PromptHooks::FileHook;
using OpenerHook = PromptHooks::OpenerHook;
void SetBoxHook(BoxHook hook);
void SetFileHook(FileHook hook);
void SetOpenerHook(OpenerHook hook);

QMessageBox::StandardButton Box(QWidget* owner, const QString& text, const QString& caption,
                                QMessageBox::StandardButtons buttons = QMessageBox::Ok);
// The open or save dialog with one filter ("媒体文件:mp4", "*.mp4"); the
// chosen path or an empty text.
QString ChooseFile(bool save, const QString& description, const QString& pattern);
// Shows a local folder in the desktop's file manager; never through a shell.
void OpenFolder(const QString& folder);
} // namespace edit_prompt
