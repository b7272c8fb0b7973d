#pragma once

namespace tav_web {

// WM_LOGIN_STATE's wParam, sent by the web client to its main window.
enum LoginState : int {
    kLoggedIn = 1,  // after the login dialog
    kLoggedOut = 2, // after a logout
};

} // namespace tav_web
