#pragma once
#include "PromptHooks.h"

// Every message box and save dialog of the camera module goes through here,
// so that tests answer them without a person: a hook answers each box (its
// return is the pressed button) and each file choice (the chosen path, empty
// for a cancel).
namespace camera_prompt {
using BoxHook = PromptHooks::BoxHook;
// Called with (save, description, pattern).
using FileHook = PromptHooks::FileHook;
void SetBoxHook(BoxHook hook);
void SetFileHook(FileHook hook);

void Box(QWidget* owner, const QString& text, const QString& caption);
// The save dialog with one filter ("图像", "*.jpg"); the chosen path or an empty text.
QString SaveFile(const QString& description, const QString& pattern);
} // namespace camera_prompt
