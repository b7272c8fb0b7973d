#pragma once
#include <memory>

#include "PromptHooks.h"

class QFileDialog;

// Every box, file dialog, modal run and browser opening of the web client
// goes through here, so tests answer them without a person. Texts from the
// service are always shown as plain text.
namespace web_prompt {
using BoxHook = PromptHooks::BoxHook;
// Called with (save, filter, defaultName).
using FileHook = PromptHooks::FileHook;
using OpenerHook = PromptHooks::OpenerHook;
using DialogHook = PromptHooks::DialogHook;
void SetBoxHook(BoxHook hook);
void SetFileHook(FileHook hook);
void SetOpenerHook(OpenerHook hook);
void SetDialogHook(DialogHook hook);

QMessageBox::StandardButton Box(QWidget* owner, const QString& text, const QString& title = QStringLiteral("提示"),
                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                QMessageBox::Icon icon = QMessageBox::Information);
// The open or save dialog of OpenFile and SaveFile: captioned "打开" or
// "另存为", in the program's media folder, defaultName chosen.
std::unique_ptr<QFileDialog> FileDialog(QWidget* owner, bool save, const QString& filter, const QString& defaultName);
QString OpenFile(QWidget* owner, const QString& filter);
QString SaveFile(QWidget* owner, const QString& filter, const QString& defaultName);
// Opens an http or https address in the browser; anything else is refused.
bool OpenBrowser(const QUrl& url);
int Run(QDialog* dialog);
} // namespace web_prompt

// WebBaseUrl + "/system/login/tavredirect" with the code percent-encoded.
QUrl RedirectAddress(const QString& webBase, const QString& code);
// Asks the service for a redirect code of the given type and opens its page
// in the browser; a refusal or a missing address is said in a box.
void OpenRedirectPage(QWidget* owner, const QString& type, const QString& code);
