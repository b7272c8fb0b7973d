#pragma once
#include <QString>

#include "messages/Messages.h"

// The module's window for WM_LOGIN_STATE and its skin pictures, which lie
// under res/ of the program folder.
namespace web_globals {
plat::HWND MainWindow();
void SetMainWindow(plat::HWND hwnd);
// Sends WM_LOGIN_STATE (1 logged in, 2 logged out) when a window is set.
void SendLoginState(int state);
QString SkinPath(const char* relative);
} // namespace web_globals
