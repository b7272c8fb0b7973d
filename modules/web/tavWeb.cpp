/*
 * Exports the web module's C entry points and opens its dialogs. A matching token in tavWeb_Init
 * sets a flag, and the entry points that do any work return at once while it is unset. From there
 * they run a modal dialog, call the service through ApiClient or open a redirect page.
 */
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <cstring>

#include "ApiClient.h"
#include "CFeedBackDlg.h"
#include "CallerTokens.h"
#include "IniUser.h"
#include "LoginDlg.h"
#include "UploadSheet.h"
#include "WebGlobals.h"
#include "WebPrompt.h"
#include "tavWebApi.h"

namespace {
bool gInitialised = false;
} // namespace

extern "C" {

int tavWeb_Init(const char* token)
{
    // Null is ruled out before strcmp, which must not receive it.
    if (token && std::strcmp(token, tav_token::kWeb) == 0)
        gInitialised = true;
    return gInitialised ? 1 : 0;
}

void tavWeb_Release() {}
void tavWeb_CheckToken() {}

void tavWeb_SetMainHwnd(HWND hwnd)
{
    if (gInitialised)
        web_globals::SetMainWindow(hwnd);
}

void tavWeb_Login()
{
    if (!gInitialised)
        return;
    LoginDlg dlg;
    web_prompt::Run(&dlg);
}

// The service ends the session named by the token; the token is dropped here
// whatever the answer, and the main window learns of it also when offline.
void tavWeb_Logout()
{
    if (!gInitialised)
        return;
    // Must come before the stored token is cleared, because the request carries that token to name
    // the session.
    ApiClient().Logout();
    IniUser().SetAccessToken(QString());
    web_globals::SendLoginState(tav_web::kLoggedOut);
}

void tavWeb_UploadVideo(const char* path)
{
    if (!gInitialised)
        return;
    // Asking for a signature doubles as a login check: with any code but 1 the login dialog comes
    // first, and leaving it without logging in ends the upload.
    if (ApiClient().VideoSignature().code != 1) {
        LoginDlg login;
        if (web_prompt::Run(&login) != LoginDlg::kLoggedIn)
            return;
    }
    UploadSheet sheet;
    // An empty path counts like null, so the sheet starts with no video set.
    if (path && *path)
        sheet.SetVideoPath(QString::fromUtf8(path));
    web_prompt::Run(&sheet);
}

void tavWeb_MyVideo()
{
    if (!gInitialised)
        return;
    OpenRedirectPage(nullptr, QStringLiteral("02"), QString());
}

void tavWeb_FeedBack()
{
    if (!gInitialised)
        return;
    CFeedBackDlg dlg;
    web_prompt::Run(&dlg);
}

void tavWeb_Statistics(QString body)
{
    if (!gInitialised)
        return;
    ApiClient().AccessLog(body);
}

} // extern "C"
