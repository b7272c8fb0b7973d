#pragma once
#include <cstdint>

#include "PlatformApi.h"
#include "messages/Messages.h"

// Windows of other programs (a slide show) named by message-layer handles,
// so that they travel in messages like the program's own windows and the
// recorder finds them through NativeWindow.
namespace plat::x11 {

// True when the X11 id names an existing window on the display ($DISPLAY).
PLAT_API bool WindowExists(std::uint32_t xid);

// The one handle of a live X11 window, made on first use; NativeWindow
// answers its id. Handles of windows that have gone are dropped here (they
// become invalid). Null when xid names no window.
PLAT_API HWND HandleForWindow(std::uint32_t xid);

} // namespace plat::x11
