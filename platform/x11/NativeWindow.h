#pragma once
#include <cstdint>

#include "PlatformApi.h"
#include "messages/Messages.h"

// The X11 window behind a window handle of the message layer. A window class
// that is shown on screen registers its X11 window id (QWidget::winId) so
// that the recorder can find its picture; 0 removes the entry.
namespace plat::x11 {

PLAT_API void SetNativeWindow(HWND hwnd, std::uint32_t xid);
// 0 when the handle has no X11 window.
PLAT_API std::uint32_t NativeWindow(HWND hwnd);

} // namespace plat::x11
