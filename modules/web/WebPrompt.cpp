/*
 * Passes boxes, file choices, modal runs and browser openings through one shared set of hooks.
 * File requests look for a hook first and build a real dialog when there is none; the other kinds
 * are handed to PromptHooks. The redirect functions at the end build on this: they fetch a code
 * from the service, form the page address and open it, or show the reason for a failure in a box.
 */
#include "WebPrompt.h"

#include <QDir>
#include <QFileDialog>
#include <QUrlQuery>

#include "ApiClient.h"
#include "JsonBody.h"
#include "PathUtil.h"
#include "PromptHooks.h"

namespace web_prompt {
namespace {
PromptHooks& Hooks()
{
    // Built on first use and then kept, so a hook set once serves later calls until it is
    // replaced.
    static PromptHooks hooks({.plainText = true});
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
void SetDialogHook(DialogHook hook)
{
    Hooks().dialog = std::move(hook);
}

QMessageBox::StandardButton Box(QWidget* owner, const QString& text, const QString& title,
                                QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    return Hooks().Box(owner, text, title, buttons, icon);
}

std::unique_ptr<QFileDialog> FileDialog(QWidget* owner, bool save, const QString& filter, const QString& defaultName)
{
    auto dlg = std::make_unique<QFileDialog>(owner, save ? QStringLiteral("另存为") : QStringLiteral("打开"));
    dlg->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg->setNameFilter(filter);
    // The program's media folder, never whatever folder the program was started from.
    const QString media = GetExeDir() + QStringLiteral("media");
    // Created before setDirectory, since the dialog cannot open in a folder that does not exist;
    // an existing folder is left as it is.
    QDir().mkpath(media);
    dlg->setDirectory(media);
    if (!defaultName.isEmpty())
        dlg->selectFile(defaultName);
    return dlg;
}

namespace {
QString RunFileDialog(QWidget* owner, bool save, const QString& filter, const QString& defaultName)
{
    if (Hooks().file)
        return Hooks().file(save, filter, defaultName);
    const std::unique_ptr<QFileDialog> dlg = FileDialog(owner, save, filter, defaultName);
    // Cancelling gives an empty string, which callers must treat as no choice.
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return {};
    return dlg->selectedFiles().first();
}
} // namespace

QString OpenFile(QWidget* owner, const QString& filter)
{
    return RunFileDialog(owner, false, filter, QString());
}

QString SaveFile(QWidget* owner, const QString& filter, const QString& defaultName)
{
    return RunFileDialog(owner, true, filter, defaultName);
}

bool OpenBrowser(const QUrl& url)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return false;
    return Hooks().Open(url);
}

int Run(QDialog* dialog)
{
    return Hooks().Run(dialog);
}
} // namespace web_prompt

QUrl RedirectAddress(const QString& webBase, const QString& code)
{
    QUrl url(webBase + QStringLiteral("/system/login/tavredirect"));
    QUrlQuery query;
    // Encoded beforehand because QUrlQuery leaves a plus sign as it is, and servers commonly read
    // that as a space: "a+b" goes out as "a%2Bb".
    query.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    url.setQuery(query);
    return url;
}

void OpenRedirectPage(QWidget* owner, const QString& type, const QString& code)
{
    const ApiResult r = ApiClient().RedirectParam(JsonBody().Add("type", type).Add("code", code).Text());
    QString error;
    const QString web = ApiClient::BaseUrl("WebBaseUrl", &error);
    // When both the call and the address lookup fail, the service's message is the one shown.
    if (r.code != 1 || web.isEmpty()) {
        web_prompt::Box(owner, r.code != 1 ? r.msg : error);
        return;
    }
    web_prompt::OpenBrowser(RedirectAddress(web, r.GetRootString("redirectCode")));
}
