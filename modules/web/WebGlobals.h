#pragma once
#include <QString>

#include "LoginStates.h"
#include "messages/Messages.h"

// The module's window for WM_LOGIN_STATE and its skin pictures, which lie
// under res/ of the program folder.
namespace web_globals {
plat::HWND MainWindow();
void SetMainWindow(plat::HWND hwnd);
// Sends WM_LOGIN_STATE when a window is set.
void SendLoginState(tav_web::LoginState state);
QString SkinPath(const char* relative);
} // namespace web_globals
