#include "WebPrompt.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QUrlQuery>

#include "ApiClient.h"
#include "JsonBody.h"

namespace web_prompt {
namespace {
BoxHook gBox;
FileHook gFile;
OpenerHook gOpener;
DialogHook gDialog;
} // namespace

void SetBoxHook(BoxHook hook)
{
    gBox = std::move(hook);
}
void SetFileHook(FileHook hook)
{
    gFile = std::move(hook);
}
void SetOpenerHook(OpenerHook hook)
{
    gOpener = std::move(hook);
}
void SetDialogHook(DialogHook hook)
{
    gDialog = std::move(hook);
}

QMessageBox::StandardButton Box(QWidget* owner, const QString& text, const QString& title,
                                QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    if (gBox)
        return gBox(text, title);
    QMessageBox box(icon, title, text, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString OpenFile(QWidget* owner, const QString& filter)
{
    if (gFile)
        return gFile(false, filter, QString());
    return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
}

QString SaveFile(QWidget* owner, const QString& filter, const QString& defaultName)
{
    if (gFile)
        return gFile(true, filter, defaultName);
    return QFileDialog::getSaveFileName(owner, QString(), defaultName, filter);
}

bool OpenBrowser(const QUrl& url)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return false;
    if (gOpener) {
        gOpener(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

int Run(QDialog* dialog)
{
    if (gDialog)
        gDialog(dialog);
    return dialog->exec();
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
