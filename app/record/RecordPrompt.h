#pragma once
#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;

// The message boxes and modal runs of the recording windows go through here,
// so that tests answer them without a person: a hook set by a test answers
// each box (its return value is the pressed button) and sees each modal
// dialog just before it runs.
namespace record_prompt {
using BoxHook = std::function<QMessageBox::StandardButton(const QString& text)>;
using DialogHook = std::function<void(QDialog*)>;
void SetBoxHook(BoxHook hook);
void SetDialogHook(DialogHook hook);

QMessageBox::StandardButton Box(QWidget* owner, const QString& text, const QString& caption,
                                QMessageBox::StandardButtons buttons = QMessageBox::Ok);
// Runs the dialog modally after the dialog hook has seen it.
int Run(QDialog* dialog);
} // namespace record_prompt
