/*
 * Sends login states to one window, whose handle the setter, getter and sender share through an
 * atomic, and builds picture paths.
 */
#include "WebGlobals.h"

#include <atomic>

#include "PathUtil.h"
#include "SysMessages.h"

namespace web_globals {
namespace {
std::atomic<plat::HWND> gMain{nullptr};
}

plat::HWND MainWindow()
{
    return gMain.load();
}
void SetMainWindow(plat::HWND hwnd)
{
    gMain = hwnd;
}

void SendLoginState(tav_web::LoginState state)
{
    // One load serves both the test and the send, so a handle cleared in between cannot reach
    // SendMessage as null.
    if (plat::HWND w = gMain.load())
        plat::SendMessage(w, WM_LOGIN_STATE, static_cast<plat::WPARAM>(state), 0);
}

QString SkinPath(const char* relative)
{
    return GetExeDir() + QStringLiteral("res/") + QLatin1String(relative);
}
} // namespace web_globals
