#include "WebPrompt.h"

#include <QFileDialog>
#include <QUrlQuery>

#include "ApiClient.h"
#include "JsonBody.h"
#include "PromptHooks.h"

namespace web_prompt {
namespace {
PromptHooks& Hooks()
{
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

QString OpenFile(QWidget* owner, const QString& filter)
{
    if (Hooks().file)
        return Hooks().file(false, filter, QString());
    return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
}

QString SaveFile(QWidget* owner, const QString& filter, const QString& defaultName)
{
    if (Hooks().file)
        return Hooks().file(true, filter, defaultName);
    return QFileDialog::getSaveFileName(owner, QString(), defaultName, filter);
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
    query.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    url.setQuery(query);
    return url;
}

void OpenRedirectPage(QWidget* owner, const QString& type, const QString& code)
{
    const ApiResult r = ApiClient().RedirectParam(JsonBody().Add("type", type).Add("code", code).Text());
    QString error;
    const QString web = ApiClient::BaseUrl("WebBaseUrl", &error);
    if (r.code != 1 || web.isEmpty()) {
        web_prompt::Box(owner, r.code != 1 ? r.msg : error);
        return;
    }
    web_prompt::OpenBrowser(RedirectAddress(web, r.GetRootString("redirectCode")));
}
