#pragma once
#include <QString>

#include <functional>

class QWidget;

// The message boxes of the screen-tool windows ("提示"); a hook set by a
// test sees the text instead of a person.
namespace window_notice {
using Hook = std::function<void(const QString& text)>;
void SetHook(Hook hook);
void Show(QWidget* owner, const QString& text);
} // namespace window_notice
