#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformApi.h"

namespace plat::x11 {

// The viewable windows of the window manager's client list
// (_NET_CLIENT_LIST) whose name (_NET_WM_NAME, else WM_NAME) is exactly
// `name`, in list order. Empty without a display or a client list.
PLAT_API std::vector<std::uint32_t> FindVisibleWindows(const std::string& name);

// Brings each visible client window of each name to the front, in order:
// raised and made the active window (_NET_ACTIVE_WINDOW). The number of
// windows brought forward.
PLAT_API int RaiseVisibleWindows(const std::vector<std::string>& names);

} // namespace plat::x11
